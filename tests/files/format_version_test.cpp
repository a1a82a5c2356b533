// The versions of the editor's own map files: a TMX's veldine-format property and a .BIN's
// trailer. A file of a newer version is refused as NEWER with its cells untouched, one of this
// version or of none (an earlier one's, or Tiled's) loads, and a version that is none is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/format_version.h"
#include "files/map_bin.h"
#include "files/pcx.h"
#include "files/tmx.h"
#include "support/e2e.h"

namespace {

using Cells = std::vector<uint16_t>;

// Two cells stand out from zeros: index 3 * 512 + 4 = 1540 holds 17, which the BIN test reads back
// on its own, and index 511 * 512 = 261632 holds 300.
Cells a_map() {
    Cells m(512 * 512, 0);
    m[3 * 512 + 4] = 17;
    m[511 * 512 + 0] = 300;   // beyond the tiles: kept in veldine-cells
    return m;
}

// Must match what tmx_encode writes byte for byte, down to the space before the slash, since
// tmx_with finds it by plain text search. The value is 1 although version 2 loads as well.
const std::string FORMAT = "<property name=\"veldine-format\" type=\"int\" value=\"1\" />";

// The TMX written here with its format property put in place of `property` ("" leaves it out).
std::string tmx_with(const std::string& property) {
    std::string tmx = tmx_encode(a_map().data(), "MAP-TILES.PNG");
    const size_t at = tmx.find(FORMAT);
    // This check doesn't stop the function: if the property isn't found, replace throws
    // std::out_of_range on npos and the test fails there.
    EXPECT_NE(at, std::string::npos);
    return tmx.replace(at, FORMAT.size(), property);
}

TEST(FormatVersion, ATmxOfANewerVersionIsRefused) {
    struct Case {
        const char* name;
        std::string property;
        const char* reason;   // nullptr: loads
    };
    // The limit lies between 2, which loads, and 3, which is NEWER. Text that is no plain positive
    // number is BAD DATA instead, even "+2", whose digits alone would be a version that loads.
    const std::vector<Case> cases = {
        {"this version", FORMAT, nullptr},
        {"no version, as Tiled's maps and earlier versions' have", "", nullptr},
        {"version 2, the attributes'", "<property name=\"veldine-format\" type=\"int\" value=\"2\"/>", nullptr},
        {"a newer version", "<property name=\"veldine-format\" type=\"int\" value=\"3\"/>", FORMAT_NEWER},
        {"a newer version as text", "<property name=\"veldine-format\" value=\"12\"/>", FORMAT_NEWER},
        {"no number", "<property name=\"veldine-format\" value=\"one\"/>", "BAD DATA"},
        {"version 0", "<property name=\"veldine-format\" value=\"0\"/>", "BAD DATA"},
        {"a sign", "<property name=\"veldine-format\" value=\"+2\"/>", "BAD DATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tmx = tmx_with(c.property);
        // 9 occurs nowhere in a_map, so a cell still holding it was not written. A refusal must
        // leave all of them, and a load must replace all of them, zeros included.
        Cells cells(512 * 512, 9);
        TmxResult r = tmx_decode(reinterpret_cast<uint8_t*>(tmx.data()), tmx.size(), cells.data());
        if (c.reason) {
            EXPECT_STREQ(r.reason, c.reason);
            EXPECT_EQ(cells, Cells(512 * 512, 9));
        } else {
            EXPECT_EQ(r.reason, nullptr);
            EXPECT_EQ(cells, a_map());
        }
    }
}

TEST(FormatVersion, ABinOfANewerVersionIsRefused) {
    const std::string file = bin_file_encode(a_map().data()), raw = bin_encode(a_map().data());
    // Fatal, because the trailer cut out at BIN_BYTES below and the cases built from it depend on
    // this size.
    ASSERT_EQ(file.size(), BIN_BYTES + BIN_TRAILER_BYTES);
    EXPECT_EQ(file.substr(0, BIN_BYTES), raw);
    // The length is given because the literal holds NULs and would otherwise end after
    // "VELDINE-BIN". Twelve bytes of name and NUL come first, then the version in four bytes,
    // lowest first.
    EXPECT_EQ(file.substr(BIN_BYTES), std::string("VELDINE-BIN\0\1\0\0\0", 16));
    auto version = [&](uint8_t v, const std::string& cells) {
        std::string f = cells + file.substr(BIN_BYTES);
        // The fourth byte from the end is the version's lowest; the other three stay 0, so v is
        // the whole number.
        f[f.size() - 4] = static_cast<char>(v);
        return f;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Cells cut by 16 bytes plus a trailer come to exactly BIN_BYTES, so that file counts as raw
    // cells whatever its end says. A newer version is reported before the length is judged: 1000
    // extra bytes still give NEWER, while version 1 with two bytes missing gives BIN_BAD_SIZE.
    const std::vector<Case> cases = {
        {"this version", file, nullptr},
        {"raw cells, as earlier versions and the export write them", raw, nullptr},
        {"raw cells whose last bytes look like a newer trailer", version(2, raw.substr(0, BIN_BYTES - 16)), nullptr},
        {"a newer version", version(2, raw), FORMAT_NEWER},
        {"a newer version that holds more", version(2, raw + std::string(1000, '\1')), FORMAT_NEWER},
        {"this version, a cell short", version(1, raw.substr(2)), BIN_BAD_SIZE},
        {"a trailer of another kind", raw + std::string(16, 'x'), BIN_BAD_SIZE},
        {"shorter than the cells", raw.substr(0, 100), BIN_BAD_SIZE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cells cells(512 * 512, 9);
        const char* reason = bin_decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), cells.data());
        if (c.reason) {
            EXPECT_STREQ(reason, c.reason);
            EXPECT_EQ(cells, Cells(512 * 512, 9));
        } else {
            EXPECT_EQ(reason, nullptr);
            // One cell is compared, not the whole map, because in the case that looks like a newer
            // trailer the last 16 bytes of cells are trailer bytes and differ from a_map.
            EXPECT_EQ(cells[3 * 512 + 4], 17);
        }
    }
}

// A newer map named at start-up or as the export's map stops the program with a line saying so and
// the refusal's line, and writes nothing.
TEST(FormatVersion, ANewerMapIsSaidOnStandardError) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/new.tmx", tmx_with("<property name=\"veldine-format\" value=\"3\"/>"));
    std::string bin = bin_file_encode(a_map().data());
    // Sets the version's lowest byte, as in the test above, giving version 3 where the BIN reader
    // takes up to 1.
    bin[bin.size() - 4] = 3;
    write_file(dir + "/new.bin", bin);
    // A valid blank picture, 256 x 256 pixels and 256 colours of three bytes, so that the map is
    // the export's only reason to fail.
    const std::vector<uint8_t> page(256 * 256, 0), colours(768, 0);
    const std::vector<uint8_t> pcx = pcx_encode(page.data(), colours.data());
    write_file(dir + "/Hero.pcx", std::string(pcx.begin(), pcx.end()));
    // Taken once all inputs are written, so a file that either run leaves behind shows up as a
    // difference.
    const std::vector<std::string> before = names_in(dir);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--headless", "--script", "/dev/null", "new.tmx"},
         "veldine: the map (TMX) is of format version 3, newer than this veldine reads (2); not loaded, nothing changed\n"
         "veldine: cannot load 'new.tmx': NEWER\n"},
        {{"--export", "gba", "--map", "new.bin", "Hero.pcx"},
         "veldine: the map (BIN) is of format version 3, newer than this veldine reads (1); not loaded, nothing changed\n"
         "veldine: cannot load map 'new.bin': NEWER\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        RunResult r = run_binary(c.args, "", dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.says);
        EXPECT_EQ(names_in(dir), before);
    }
}

}  // namespace
