// Ctrl+T: the shown colour table holds the console's colours while the page, the palette and the
// colour table underneath keep their own; the map editor toggles it too, the dialogs do not; the
// memory field shows the budget meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/palette_store.h"
#include "files/export.h"
#include "files/pcx.h"
#include "files/pcx_fixtures.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/script.h"
#include "support/text_check.h"
#include "ui/colors.h"
#include "ui/console_view.h"
#include "ui/overlays.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string START = "wait 5\n", END = "mouse 200 420\nwait 3\n";
const std::string CTRL_T = "key Ctrl+T\nwait 2\n";

// Every user colour on the page, and a palette of odd and even components alike.
Bytes test_page() {
    Bytes page(256 * 256);
    for (int i = 0; i < 256 * 256; i++) page[i] = (uint8_t)(i / 7 % 240);
    return page;
}
Bytes test_palette() {
    Bytes pal(768);
    for (int e = 0; e < 240; e++)
        for (int k = 0; k < 3; k++) pal[3 * e + k] = (uint8_t)((e * (5 + 6 * k) + 17 * k) % 64);
    for (int e = 240; e < 256; e++)
        for (int k = 0; k < 3; k++) pal[3 * e + k] = ui_colors[e - 240][k];
    return pal;
}
std::string picture_file(const Bytes& page, const Bytes& pal) {
    const std::string path = make_temp_dir() + "/VIEW.PCX";
    const Bytes bytes = pcx_encode(page.data(), pal.data());
    write_file(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// A component of 6 bits as a console of `depth` bits shows it, back in 6 bits, worked out here from
// the top `depth` bits t: 2 bits 21t, 3 bits 9t, 4 bits t repeated, 5 bits t and its top bit.
int by_hand(int c, int depth) {
    const int t = c >> (6 - depth);
    if (depth == 2) return 21 * t;
    if (depth == 3) return 9 * t;
    if (depth == 4) return t * 4 + t / 4;
    return t * 2 + t / 16;
}
int widened(int c) { return c * 4 + c / 16; }

struct Shot {
    Bytes pixels, palette;   // 640 x 480 indices; 768 bytes
};
Shot shot_read(const std::string& path) {
    const std::string dump = pillow_dump(path);
    const size_t header = dump.find('\n') + 1;
    EXPECT_EQ(dump.substr(0, header), "PNG P 640 480\n");
    Shot s;
    if (dump.size() != header + 640 * 480 + 768) return s;
    s.pixels.assign(dump.begin() + header, dump.begin() + header + 640 * 480);
    s.palette.assign(dump.begin() + header + 640 * 480, dump.end());
    return s;
}

// The shot's table: the console's colours (colour 16k as colour 0) for 0..239 when `view`, else
// the palette itself; the UI colours as they are.
::testing::AssertionResult table_shows(const Shot& s, const Bytes& pal, int depth, bool view) {
    if (s.palette.size() != 768) return ::testing::AssertionFailure() << "no shot";
    for (int e = 0; e < 256; e++)
        for (int k = 0; k < 3; k++) {
            const int from = view && e < 240 && e % 16 == 0 ? 0 : e;
            const int c = pal[3 * from + k], want = widened(view && e < 240 ? by_hand(c, depth) : c);
            if (s.palette[3 * e + k] != want)
                return ::testing::AssertionFailure() << "entry " << e << " component " << k << ": "
                                                     << int(s.palette[3 * e + k]) << ", not " << want;
        }
    return ::testing::AssertionSuccess();
}

TEST(ConsoleViewE2E, TheShotShowsTheConsolesColoursOverTheTruePage) {
    const Bytes page = test_page(), pal = test_palette();
    const std::string picture = picture_file(page, pal);
    const struct {
        const char* target;
        int depth;
    } cases[] = {{"gba", 5}, {"snes", 5}, {"md", 3}, {"sms", 2}, {"gg", 4}, {"pce", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string dir = make_temp_dir();
        const std::string script = START + CTRL_T + "shot " + dir + "/on.png\n" + CTRL_T + "shot " + dir + "/off.png\n";
        RunResult r = run_editor(script, {"--target", c.target, picture});
        ASSERT_EQ(r.status, 0) << r.err;
        const Shot on = shot_read(dir + "/on.png"), off = shot_read(dir + "/off.png");
        EXPECT_TRUE(table_shows(on, pal, c.depth, true));
        EXPECT_TRUE(table_shows(off, pal, c.depth, false));
        // The page's pixels are shown as they are (but where the view's frame lies round its top-left
        // square), the page holds its own, and the palette and the colour table keep theirs.
        ASSERT_EQ(on.pixels.size(), 640u * 480u);
        int moved = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                moved += (x > 9 || y > 9) && on.pixels[(20 + y) * 640 + 375 + x] != page[y * 256 + x];
        EXPECT_EQ(moved, 0);
        Bytes now(256 * 256);
        page_read(now.data());
        EXPECT_EQ(now, page);
        EXPECT_EQ(Bytes(palette, palette + 768), pal);
        EXPECT_EQ(Bytes(color_table, color_table + 768), pal);
    }
}

// The map editor turns the view on and off as the editor does; a file dialog leaves it as it is.
TEST(ConsoleViewE2E, TheMapEditorTogglesItTheDialogsDoNot) {
    const Bytes page = test_page(), pal = test_palette();
    const std::string picture = picture_file(page, pal), dir = make_temp_dir();
    const std::string script = START + "key F8\nwait 3\n" + CTRL_T + "shot " + dir + "/map.png\nkey Esc\nwait 3\n" +
                               "key Alt+L\nwait 3\n" + CTRL_T + "key Esc\nwait 3\nshot " + dir + "/after.png\n" + END;
    RunResult r = run_editor(script, {"--target", "md", picture});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(table_shows(shot_read(dir + "/map.png"), pal, 3, true));
    EXPECT_TRUE(table_shows(shot_read(dir + "/after.png"), pal, 3, true)) << "the dialog took Ctrl+T";
    EXPECT_TRUE(console_view_on);
}

// The budget in the memory field, following the pen within a frame; the free memory comes back
// after it.
TEST(ConsoleViewE2E, TheMemoryFieldShowsTheBudget) {
    Bytes page(256 * 256, 0), pal = test_palette();
    for (int y = 8; y < 16; y++)
        for (int x = 8; x < 16; x++) page[y * 256 + x] = (uint8_t)(0x11 + (x + y) % 3);
    const std::string picture = picture_file(page, pal);
    // The pen paints page pixel (0, 0), in cell 0, with the drawing colour 15: bank 0.
    const std::string pen = "click left 28 40\nwait 1\n";
    RunResult r = run_editor(START + CTRL_T + END, {"--target", "snes", picture});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(lines_shown({{"2/1024 1/8  ", 320, 0}}));
    r = run_editor(START + CTRL_T + pen + "wait 1\n", {"--target", "snes", picture});
    EXPECT_TRUE(lines_shown({{"3/1024 2/8  ", 320, 0}}));
    r = run_editor(START + CTRL_T + pen + CTRL_T + END, {"--target", "snes", picture});
    EXPECT_TRUE(lines_shown({{"MEM:00640K  ", 320, 0}}));
    // The PC Engine's tiles from its tile base 64.
    r = run_editor(START + CTRL_T + pen + END, {"--target", "pce", picture});
    EXPECT_TRUE(lines_shown({{"3/1984 2/16 ", 320, 0}}));
}

// What takes the memory field: F6's cell while in view, else the budget, else F7's count, else the
// free memory; the state dump has the budget whether the view is on or not.
TEST(ConsoleViewE2E, TheFieldsOrderAndTheStateDump) {
    Bytes page(256 * 256, 0), pal = test_palette();
    for (int x = 0; x < 8; x++) page[x] = 0x11;   // cell 0: bank 1, with one pixel of bank 2
    page[3] = 0x22;
    const std::string picture = picture_file(page, pal);
    const struct {
        std::string keys, field;
    } cases[] = {
        {CTRL_T, "2/1024 1/8  "},
        {CTRL_T + "key F7\nwait 2\n", "2/1024 1/8  "},
        {CTRL_T + "key F6\nwait 2\n", "0,0 1/1     "},
        {"key F7\nwait 2\n", "BAD 1       "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string state = make_temp_dir() + "/state.json";
        RunResult r = run_editor(START + c.keys + END + "state " + state + "\n", {"--target", "snes", picture});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(lines_shown({{c.field, 320, 0}}));
        const std::string dump = read_file(state);
        EXPECT_NE(dump.find("\"budget\": {\"tiles\":2,\"tile_limit\":1024,\"banks\":1,\"bank_limit\":8}"),
                  std::string::npos);
    }
}

}  // namespace
