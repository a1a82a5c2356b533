// Fixed palettes: a picture converted onto the palette in force, which stays as it is, every cell
// in one of the banks allowed (--banks); from the command line, read back by Pillow, and through
// Ctrl+O's BANKS+KEEP switch.
#include "files/bank_fixed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "doc/console.h"
#include "doc/palette_store.h"
#include "files/browser_support.h"
#include "files/pcx.h"
#include "files/pcx_fixtures.h"
#include "palette/palette.h"
#include "platform/dac.h"
#include "platform/options.h"
#include "support/e2e.h"
#include "ui/colors.h"

namespace {

using namespace browser_test;

// A palette whose every user entry is its own: bank k's entry j is (4k + j % 4, 40 + 4 (j / 4),
// 63 - 4k), with odd components the GBA does not show; then the UI colours.
std::vector<uint8_t> fixed_palette() {
    std::vector<uint8_t> p(768);
    for (int e = 0; e < 240; e++) {
        const int k = e / 16, j = e % 16;
        p[3 * e] = static_cast<uint8_t>(4 * k + j % 4), p[3 * e + 1] = static_cast<uint8_t>(40 + 4 * (j / 4));
        p[3 * e + 2] = static_cast<uint8_t>(63 - 4 * k);
    }
    std::memcpy(p.data() + 720, ui_colors, 48);
    return p;
}

// The picture: cell (cx, cy) drawn in bank 2's colours where cx % 5 == 4, else in those of bank
// 8 + (cx + cy) % 4, each pixel its own entry's exact colour.
int source_bank(int cx, int cy) { return cx % 5 == 4 ? 2 : 8 + (cx + cy) % 4; }
std::vector<uint8_t> source_page() {
    std::vector<uint8_t> page(256 * 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) page[y * 256 + x] = static_cast<uint8_t>(16 * source_bank(x / 8, y / 8) + (x + 3 * y) % 16);
    return page;
}

std::string gpl_of(const std::vector<uint8_t>& p) {
    std::string s = "GIMP Palette\n";
    for (int e = 0; e < 240; e++)
        s += std::to_string(component_8bit(p[3 * e])) + " " + std::to_string(component_8bit(p[3 * e + 1])) + " " +
             std::to_string(component_8bit(p[3 * e + 2])) + "\n";
    return s;
}

// The page's cells: "" when every cell's pixels lie in one bank of `allowed` (bit k bank k) and a
// cell drawn in an allowed bank's colours holds the source's pixels, else the first that does not.
std::string cells_check(const uint8_t* pixels, uint16_t allowed) {
    const std::vector<uint8_t> source = source_page();
    for (int i = 0; i < 65536; i++) {
        const int x = i % 256, y = i / 256, bank = pixels[(y & ~7) * 256 + (x & ~7)] >> 4;
        const std::string at = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        if (!(allowed >> bank & 1)) return "bank " + std::to_string(bank) + " at " + at;
        if (pixels[i] >> 4 != bank) return "two banks in the cell of " + at;
        if ((allowed >> source_bank(x / 8, y / 8) & 1) && pixels[i] != source[i]) return "pixel " + at;
    }
    return "";
}

struct FixedDir {
    std::string dir = make_temp_dir();
    std::vector<uint8_t> pal = fixed_palette();
    FixedDir() {
        const std::vector<uint8_t> page = source_page();
        const std::vector<uint8_t> pcx = pcx_encode(page.data(), pal.data());
        write_file(dir + "/PIC.PCX", std::string(pcx.begin(), pcx.end()));
        write_file(dir + "/F.GPL", gpl_of(pal));
    }
};

}  // namespace

// In memory: the colours stay byte for byte, each cell takes the bank that holds its colours
// where that bank is allowed and some allowed bank where it is not, a picture smaller than the
// page fills the rest with colour 0 of the first allowed bank, and the unshown colours are counted.
TEST(BankFixed, ConvertsOntoThePaletteAsItIsWithinTheBanksAllowed) {
    const std::vector<uint8_t> pal = fixed_palette(), page = source_page();
    Image image;
    image.width = image.height = 256, image.indexed = true, image.pixels = page;
    for (int e = 0; e < 256; e++)
        for (int a = 0; a < 3; a++) image.palette.push_back(component_8bit(pal[3 * e + a]));
    auto picture = std::make_unique<Picture>();
    for (uint16_t allowed : {uint16_t(0x0F00), uint16_t(0x0F04)}) {
        SCOPED_TRACE(allowed);
        std::memcpy(picture->colors, pal.data(), 768);
        bank_fixed(image, CONSOLE_FIRST, allowed, picture.get());
        EXPECT_EQ(std::memcmp(picture->colors, pal.data(), 768), 0);
        EXPECT_EQ(cells_check(picture->pixels, allowed), "");
        EXPECT_EQ(picture->reduced > 0, allowed == 0x0F00) << "bank 2's colours are lost only without bank 2";
        EXPECT_GT(bank_fixed_unshown(*picture, CONSOLE_FIRST), 0) << "odd components";
    }
    // 20 x 12 pixels, bank 9's colours: the cells it touches in bank 9, the rest colour 0 of bank 8.
    Image small;
    small.width = 20, small.height = 12, small.indexed = true, small.palette = image.palette;
    small.pixels.assign(20 * 12, 16 * 9 + 5);
    bank_fixed(small, CONSOLE_FIRST, 0x0F00, picture.get());
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            const int want = x < 20 && y < 12 ? 16 * 9 + 5 : x < 24 && y < 16 ? 16 * 9 : 16 * 8;
            ASSERT_EQ(picture->pixels[y * 256 + x], want) << x << ", " << y;
        }
    // A palette of even components only: the GBA shows it all.
    std::vector<uint8_t> even = pal;
    for (int i = 0; i < 720; i++) even[i] &= 62;
    std::memcpy(picture->colors, even.data(), 768);
    bank_fixed(image, CONSOLE_FIRST, 0x0F00, picture.get());
    EXPECT_EQ(bank_fixed_unshown(*picture, CONSOLE_FIRST), 0);
}

// --import-banks P --palette F [--banks LIST]: the page written with F's colours as they are (Pillow
// reads them back) and every cell in an allowed bank, the colours the console cannot show told on
// standard error; --banks alone limits the banks the import fits and leaves the others' colours.
TEST(BankFixed, CommandLineKeepsThePaletteAndTheBanks) {
    REQUIRE_PCX_FIXTURES();
    const FixedDir d;
    const std::string out = d.dir + "/OUT.PCX";
    std::vector<uint8_t> start(768);
    palette_start(start.data());
    struct Case {
        std::vector<std::string> args;
        uint16_t allowed;
        bool keep;
    } cases[] = {
        {{"--palette", d.dir + "/F.GPL", "--banks", "8-11"}, 0x0F00, true},
        {{"--palette", d.dir + "/F.GPL", "--banks", "2,8-11"}, 0x0F04, true},
        {{"--palette", d.dir + "/F.GPL", "--target", "md"}, 0x000F, true},   // the console's four banks
        {{"--banks", "8-11"}, 0x0F00, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 1]);
        std::vector<std::string> args = {"--import-banks", d.dir + "/PIC.PCX", "--out", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_binary(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("veldine: warning: ") == 0, c.keep) << r.err;
        const std::string seen = pillow_dump(out);
        const size_t head = seen.find('\n') + 1;
        ASSERT_EQ(seen.substr(0, head), "PCX P 256 256\n");
        ASSERT_EQ(seen.size(), head + 65536 + 768) << seen.substr(0, 40);
        const std::string pixels = seen.substr(head, 65536), colours = seen.substr(head + 65536);
        for (int e = 0; e < 256; e++) {
            const bool fitted = !c.keep && e < 240 && (c.allowed >> (e / 16) & 1);
            for (int a = 0; a < 3 && !fitted; a++)
                ASSERT_EQ(static_cast<uint8_t>(colours[3 * e + a]), component_8bit((c.keep ? d.pal : start)[3 * e + a]))
                    << "entry " << e;
        }
        if (c.keep) {
            EXPECT_EQ(cells_check(reinterpret_cast<const uint8_t*>(pixels.data()), c.allowed), "");
        } else {
            for (int i = 0; i < 65536; i++)
                ASSERT_TRUE(c.allowed >> (static_cast<uint8_t>(pixels[i]) >> 4) & 1) << i;
        }
    }
    // A palette that will not load writes nothing.
    write_file(d.dir + "/BAD.GPL", "GIMP Palette\n1 2\n");
    RunResult r = run_binary({"--import-banks", d.dir + "/PIC.PCX", "--out", d.dir + "/NEW.PCX", "--palette", d.dir + "/BAD.GPL"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "veldine: cannot load '" + d.dir + "/BAD.GPL': BAD ENTRY\n");
    EXPECT_EQ(read_file(d.dir + "/NEW.PCX"), "");
}

// --banks LIST: banks and ranges of 0..14; anything else is refused with the option's message.
TEST(BankFixed, BankListsParse) {
    struct Case {
        const char* list;
        int banks;   // -1: refused
    } cases[] = {
        {"8-11", 0x0F00}, {"2,5,8-11", 0x0F24}, {"0", 1}, {"14", 0x4000}, {"3-3", 8}, {"0-14", 0x7FFF}, {"1,1", 2},
        {"", -1}, {"15", -1}, {"11-8", -1}, {"a", -1}, {"1,", -1}, {",1", -1}, {"1--2", -1}, {"8-", -1}, {"-1", -1},
        {"1 2", -1}, {"99999999999999999999", -1},
    };
    for (const Case& c : cases) {
        std::string arg = std::string("--banks=") + c.list, error;
        char name[] = "veldine";
        std::vector<char*> argv = {name, arg.data()}, rest;
        host_options = HostOptions{};
        const bool ok = host_options_parse(2, argv.data(), &rest, &error);
        EXPECT_EQ(ok, c.banks >= 0) << c.list << ": " << error;
        if (ok) EXPECT_EQ(host_options.banks, c.banks) << c.list;
        else EXPECT_NE(error.find("--banks needs"), std::string::npos) << error;
    }
    host_options = HostOptions{};
}

// Ctrl+O's fourth switch state, BANKS+KEEP: the picture goes onto the palette in force (here
// --palette's) within --banks, and the palette stays as it was.
TEST(BankFixed, OpenDialogKeepsThePalette) {
    REQUIRE_PCX_FIXTURES();
    const FixedDir d;
    const std::string SWITCH = click(at(DIALOG_BANKS_SWITCH, 10, 5), PACE);
    const std::string open = "wait 10\nkey Ctrl+O\nwait 3\n" + SWITCH + SWITCH + SWITCH;
    const std::vector<std::string> args = {"--palette", "F.GPL", "--banks", "8-11"};
    RunResult r = run_editor_in(d.dir, open + AWAY, args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(shows_text(500, 430, 16, "BANKS+KEEP"));
    ASSERT_EQ(listed_names()[1], "PIC.PCX");
    const std::string before(reinterpret_cast<const char*>(palette), 768);
    EXPECT_EQ(before, std::string(d.pal.begin(), d.pal.end()));

    r = run_editor_in(d.dir, open + row(1) + LOAD + AWAY, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(palette), 768), before);
    std::vector<uint8_t> page(65536);
    for (int i = 0; i < 65536; i++) page[i] = page_pixel(i % 256, i / 256);
    // The view frame lies over page row and column 8 at the start view: put the source there.
    const std::vector<uint8_t> source = source_page();
    for (int i = 0; i <= 8; i++) page[8 * 256 + i] = source[8 * 256 + i], page[i * 256 + 8] = source[i * 256 + 8];
    EXPECT_EQ(cells_check(page.data(), 0x0F00), "");
}
