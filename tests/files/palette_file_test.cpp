// Palette files: the codec table's palette rows written and read back, read by other tools'
// readers, refused with a reason when they are broken; Ctrl+O's load of one, Alt+S's save of the
// palette alone and --palette, end to end through the headless host.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "doc/page_file.h"
#include "doc/palette_store.h"
#include "files/browser_support.h"
#include "files/codecs.h"
#include "files/palette_formats.h"
#include "files/pcx.h"
#include "files/pcx_fixtures.h"
#include "platform/dac.h"
#include "support/e2e.h"
#include "ui/colors.h"

namespace {

using namespace browser_test;

// A palette as the editor holds one: 6-bit user colours, every value in each component, then the
// UI colours.
std::vector<uint8_t> editor_palette() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 720; i++) p[i] = static_cast<uint8_t>((i * 37 + i / 3) % 64);
    std::memcpy(p.data() + 720, ui_colors, 48);
    return p;
}

std::string text_of(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

struct Row {
    int action;
    const char* name;   // a file's name that asks for the row
    const char* kind;   // read_palette.py's name for it
    int written;        // the entries the file holds
};
const Row rows[] = {
    {CODEC_JASC, "cols.pal", "pal", 256},
    {CODEC_GIMP, "COLS.GPL", "gpl", 240},
    {CODEC_ACT, "Cols.Act", "act", 240},
};

// The palette file `bytes` of `action` decoded: its entries as "r g b" lines, or the reason.
std::string decoded(int action, const std::string& bytes) {
    uint8_t entries[768];
    int count = -1;
    if (const char* refused =
            codec_palette_decode(action, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), entries, &count))
        return count == 0 ? refused : "count not 0";
    std::string lines;
    for (int i = 0; i < count; i++)
        lines += std::to_string(entries[3 * i]) + " " + std::to_string(entries[3 * i + 1]) + " " +
                 std::to_string(entries[3 * i + 2]) + "\n";
    return lines;
}

// The first `n` entries of a 6-bit palette as 8-bit "r g b" lines.
std::string widened(const std::vector<uint8_t>& p, int n) {
    std::string lines;
    for (int i = 0; i < n; i++)
        lines += std::to_string(component_8bit(p[3 * i])) + " " + std::to_string(component_8bit(p[3 * i + 1])) + " " +
                 std::to_string(component_8bit(p[3 * i + 2])) + "\n";
    return lines;
}

}  // namespace

// Every palette row: Save as takes it by its name; its file begins with its signature, holds its
// entries widened to 8 bits, reads back so, and reads so by another tool's reader.
TEST(PaletteFiles, WrittenFilesReadBackAndOtherReadersAgree) {
    const std::vector<uint8_t> pal = editor_palette();
    const std::vector<uint8_t> page(256 * 256, 7);
    const std::string dir = make_temp_dir();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(codec_for_name(r.name, CODEC_SAVE), r.action);
        EXPECT_TRUE(codec_is_palette(r.action));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(codec_encode(r.action, page.data(), pal.data(), &bytes));
        const Codec& c = codec_of(r.action);
        ASSERT_GE(bytes.size(), static_cast<size_t>(c.signature_bytes));
        EXPECT_EQ(std::memcmp(bytes.data(), c.signature, c.signature_bytes), 0);
        EXPECT_EQ(decoded(r.action, text_of(bytes)), widened(pal, r.written));

        if (!pillow_available()) continue;
        const std::string path = dir + "/" + r.name, seen = dir + "/seen.txt";
        write_file(path, text_of(bytes));
        ASSERT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/files/read_palette.py " + std::string(r.kind) + " " + path +
                             " " + seen),
                  "");
        EXPECT_EQ(read_file(seen), widened(pal, r.written));
    }
    if (!pillow_available()) GTEST_SKIP() << "/usr/bin/python3 with PIL is missing: written files not read by others";
}

// What each reader takes from files other tools write, and what it refuses.
TEST(PaletteFiles, ReadersTakeOtherToolsFilesAndRefuseBrokenOnes) {
    std::string act772(772, '\0'), act_wide(772, '\0'), act_none(772, '\0');
    act772[0] = '\x10', act772[5] = '\xFF', act772[768] = 0, act772[769] = 2;
    act_wide[768] = 1, act_wide[769] = 1;   // 257
    const std::string act768 = std::string(3, '\x05') + std::string(765, '\0');
    std::string act768_lines = "5 5 5\n";
    for (int i = 1; i < 256; i++) act768_lines += "0 0 0\n";
    std::string gimp_many = "GIMP Palette\n";
    for (int i = 0; i < 300; i++) gimp_many += "1 2 3\n";
    std::string lines_256;
    for (int i = 0; i < 256; i++) lines_256 += "1 2 3\n";
    struct Case {
        int action;
        std::string bytes, want;   // the entries as "r g b" lines, or the reason
    } cases[] = {
        // JASC-PAL: LF lines too, blanks at the ends, fewer than 256 entries.
        {CODEC_JASC, "JASC-PAL\n0100\n2\n0 128 255\n 1  2 3 \n", "0 128 255\n1 2 3\n"},
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n1\r\n9 9 9\r\nmore\r\n", "9 9 9\n"},   // past the count: not read
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n", PALETTE_TOO_SHORT},
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n0\r\n", PALETTE_BAD_COUNT},
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n257\r\n" + lines_256 + "1 2 3\r\n", PALETTE_BAD_COUNT},
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n2x\r\n", PALETTE_BAD_COUNT},
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n1\r\n1 2 256\r\n", PALETTE_BAD_ENTRY},
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n1\r\n1 2\r\n", PALETTE_BAD_ENTRY},
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n1\r\n1 2 3 4\r\n", PALETTE_BAD_ENTRY},
        {CODEC_JASC, "JASC-PAL\r\n0100\r\n1\r\n-1 2 3\r\n", PALETTE_BAD_ENTRY},
        {CODEC_JASC, "JASC-PAL\r\n0200\r\n1\r\n1 2 3\r\n", PALETTE_NOT_JASC},
        {CODEC_JASC, "RIFF\x10\0\0\0PAL data", PALETTE_NOT_JASC},   // a RIFF palette is another format
        {CODEC_JASC, "", PALETTE_NOT_JASC},
        // GIMP: the header's fields, comments, blank lines and the colours' names passed over.
        {CODEC_GIMP, "GIMP Palette\r\nName: x\r\nColumns: 4\r\n# a comment\r\n\r\n 10  20  30\tSky\r\n40 50 60\r\n",
         "10 20 30\n40 50 60\n"},
        {CODEC_GIMP, gimp_many, lines_256},   // the first 256 of more
        {CODEC_GIMP, "GIMP Palette\nName: empty\n#\n", PALETTE_NO_COLOURS},
        {CODEC_GIMP, "GIMP Palette\n1 2\n", PALETTE_BAD_ENTRY},
        {CODEC_GIMP, "GIMP Palette\n1 2 300 big\n", PALETTE_BAD_ENTRY},
        {CODEC_GIMP, "GIMP Palettes are fun\n1 2 3\n", PALETTE_NOT_GIMP},
        {CODEC_GIMP, "JASC-PAL\n0100\n1\n1 2 3\n", PALETTE_NOT_GIMP},
        // ACT: 768 bytes are 256 entries; 772 bytes say their count.
        {CODEC_ACT, act768, act768_lines},
        {CODEC_ACT, act772, "16 0 0\n0 0 255\n"},
        {CODEC_ACT, act_none, PALETTE_BAD_COUNT},
        {CODEC_ACT, act_wide, PALETTE_BAD_COUNT},
        {CODEC_ACT, act768 + "x", PALETTE_BAD_SIZE},
        {CODEC_ACT, std::string(767, '\0'), PALETTE_BAD_SIZE},
        {CODEC_ACT, "", PALETTE_BAD_SIZE},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.action, c.bytes), c.want) << codec_of(c.action).name << ": " << c.bytes.substr(0, 40);
}

namespace {

// A directory with a picture whose palette is all of its own, and palette files of every format:
// A.GPL 16 colours, B.ACT 240, C.PAL 256 (its last 16 not the UI colours), D.PAL broken.
struct PaletteDir {
    std::string dir = make_temp_dir();
    std::vector<uint8_t> page = std::vector<uint8_t>(256 * 256), pic = editor_palette(), act = editor_palette();
    std::string gpl = "GIMP Palette\nName: sixteen\n", pal = "JASC-PAL\r\n0100\r\n256\r\n";
    PaletteDir() {
        for (int i = 0; i < 256 * 256; i++) page[i] = static_cast<uint8_t>((i % 256 + i / 256) % 240);
        for (int i = 0; i < 720; i++) act[i] = static_cast<uint8_t>(63 - act[i]);
        for (int k = 0; k < 16; k++)
            gpl += std::to_string(16 * k) + " " + std::to_string(255 - 16 * k) + " 8\n";
        for (int k = 0; k < 256; k++) pal += std::to_string(k) + " " + std::to_string(k / 2) + " 255\r\n";
        write_file(dir + "/PIC.PCX", text_of(pcx_encode(page.data(), pic.data())));
        write_file(dir + "/A.GPL", gpl);
        std::vector<uint8_t> bytes;
        codec_encode(CODEC_ACT, page.data(), act.data(), &bytes);
        write_file(dir + "/B.ACT", text_of(bytes));
        write_file(dir + "/C.PAL", pal);
        write_file(dir + "/D.PAL", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n");
    }
    // The picture's palette with the first entries of file `file` (A, B or C) in colours 0..239.
    std::string after(char file) const {
        std::vector<uint8_t> p = pic;
        for (int i = 0; i < 720; i++) {
            const int e = i / 3, c = i % 3;
            if (file == 'A' && e < 16) p[i] = static_cast<uint8_t>((c == 0 ? 16 * e : c == 1 ? 255 - 16 * e : 8) >> 2);
            if (file == 'B') p[i] = act[i];
            if (file == 'C') p[i] = static_cast<uint8_t>((c == 0 ? e : c == 1 ? e / 2 : 255) >> 2);
        }
        return text_of(p);
    }
};

std::string palette_now() { return std::string(reinterpret_cast<const char*>(palette), 768); }
std::string page_of(const std::vector<uint8_t>& page) { return text_of(page); }

const std::string START = "wait 10\n";
const std::string CTRL_O = "key Ctrl+O\nwait 3\n";

}  // namespace

// Ctrl+O lists the palette files among the pictures; loading one replaces the user colours it
// holds (no more than 240) and nothing else: the page keeps its pixels and its file, 240..255
// stay, and Ctrl+Z takes the whole load back at once. A broken one changes nothing and says why.
TEST(PaletteFiles, CtrlOLoadsAPaletteUnderThePageAsOneStep) {
    REQUIRE_PCX_FIXTURES();
    const PaletteDir d;
    RunResult r = run_editor_in(d.dir, START + CTRL_O + AWAY, {"PIC.PCX"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(listed_names(), (std::vector<std::string>{"A.GPL", "B.ACT", "C.PAL", "D.PAL", "PIC.PCX", ".."}));
    ASSERT_EQ(palette_now(), d.after('-'));

    struct Case {
        int row;
        char file;
    } cases[] = {{0, 'A'}, {1, 'B'}, {2, 'C'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        r = run_editor_in(d.dir, START + CTRL_O + row(c.row) + LOAD + AWAY, {"PIC.PCX"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(palette_now(), d.after(c.file));
        EXPECT_EQ(std::memcmp(color_table, palette, 768), 0) << "the display has the new colours";
        EXPECT_EQ(page_difference(page_of(d.page)), "");
        EXPECT_EQ(file_name, "PIC");
        EXPECT_EQ(page_file, d.dir + "/PIC.PCX");

        r = run_editor_in(d.dir, START + CTRL_O + row(c.row) + LOAD + keys("Ctrl+Z") + AWAY, {"PIC.PCX"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(palette_now(), d.after('-')) << "one undo step";
    }

    r = run_editor_in(d.dir, START + CTRL_O + row(3) + LOAD + AWAY, {"PIC.PCX"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(reason_band_shows(PALETTE_TOO_SHORT));
    EXPECT_EQ(palette_now(), d.after('-'));
}

// Alt+S with a palette file's name writes the palette alone, widened to 8 bits; the page keeps
// its file, which Ctrl+S then writes, with the colours a palette load gave it.
TEST(PaletteFiles, SaveAsWritesThePaletteAloneAndCtrlSStillWritesThePicture) {
    REQUIRE_PCX_FIXTURES();
    const PaletteDir d;
    const std::string typed = keys("Backspace", 20) + "text OUT.GPL\nwait 2\n";
    RunResult r = run_editor_in(d.dir, START + CTRL_O + row(0) + LOAD + "key Alt+S\nwait 3\n" + typed + keys("Enter") +
                                           keys("Ctrl+S") + AWAY,
                                {"PIC.PCX"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(file_name, "PIC");
    EXPECT_EQ(page_file, d.dir + "/PIC.PCX");
    EXPECT_EQ(names_in(d.dir), (std::vector<std::string>{"A.GPL", "B.ACT", "C.PAL", "D.PAL", "OUT.GPL", "PIC.PCX"}));
    const std::string now = d.after('A');
    EXPECT_EQ(decoded(CODEC_GIMP, read_file(d.dir + "/OUT.GPL")),
              widened(std::vector<uint8_t>(now.begin(), now.end()), 240));
    // The PCX's palette block: its last 768 bytes, 8 bits a component.
    const std::string pcx = read_file(d.dir + "/PIC.PCX");
    ASSERT_GT(pcx.size(), 769u);
    for (int i = 0; i < 720; i++)
        ASSERT_EQ(static_cast<uint8_t>(pcx[pcx.size() - 768 + i]), component_8bit(static_cast<uint8_t>(now[i]))) << i;
}

// --palette: the same colours at start-up, over a picture named with it or the blank page, as
// unsaved work; a file that will not load ends the run before it starts, saying why.
TEST(PaletteFiles, PaletteOptionLoadsAtStartUp) {
    REQUIRE_PCX_FIXTURES();
    const PaletteDir d;
    RunResult r = run_editor_in(d.dir, START + AWAY, {"PIC.PCX", "--palette", "A.GPL"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(palette_now(), d.after('A'));
    EXPECT_EQ(page_difference(page_of(d.page)), "");
    EXPECT_EQ(file_name, "PIC");

    r = run_editor_in(d.dir, START + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string blank = palette_now();
    r = run_editor_in(d.dir, START + AWAY, {"--palette=B.ACT"});
    ASSERT_EQ(r.status, 0) << r.err;
    blank.replace(0, 720, d.after('B').substr(0, 720));
    EXPECT_EQ(palette_now(), blank);

    for (const char* bad : {"D.PAL", "NONE.GPL"}) {
        r = run_editor_in(d.dir, START + AWAY, {"--palette", bad});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string("cannot load '") + bad + "'"), std::string::npos) << r.err;
    }
    EXPECT_NE(r.err.find("No such file"), std::string::npos) << r.err;
}
