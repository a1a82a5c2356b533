// The map screen's LOAD and SAVE end to end through the headless host: the dialogs in the file
// browser's place, maps as Tiled writes them, the refused ones, and a map that leaves the editor
// and comes back whole in a new run.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/browser_support.h"
#include "files/pcx_fixtures.h"
#include "map/map_test_util.h"
#include "map/map_view.h"
#include "palette/palette.h"
#include "support/text_check.h"
#include "ui/colors.h"

using namespace map_test;
namespace bt = browser_test;

namespace {

// The map screen's buttons, and the dialog's row 0 and LOAD together.
const std::string MAP_LOAD = "click left 290 302\nwait 3\n";
const std::string LOAD_ROW_0 = bt::row(0) + bt::LOAD;

// The generated fixtures: the maps of tests/files/make_tmx_fixtures.py (gid (7x + 13y) mod 257 at
// (x, y), their tileset's image "tiles.png") and the tile pictures of make_tile_fixtures.py.
const std::string& tmx_fixtures() {
    static const std::string dir = fixtures_made_by("tests/files/make_tmx_fixtures.py");
    return dir;
}
const std::string& tile_fixtures() {
    static const std::string dir = fixtures_made_by("tests/map/make_tile_fixtures.py");
    return dir;
}
uint8_t tile_pixel(int x, int y) { return static_cast<uint8_t>((7 * x + 13 * y) % 256); }

// The cell a fixture map holds at (x, y) once loaded (tile 0 is 256), within its w x h.
uint16_t fixture_cell(int x, int y, int w, int h) {
    int gid = x < w && y < h ? (7 * x + 13 * y) % 257 : 0;
    return static_cast<uint16_t>(gid == 0 ? 0 : gid == 1 ? 256 : gid - 1);
}

struct MapFileDialogs : ::testing::Test {
    void SetUp() override {
        REQUIRE_FIXTURES(tmx_fixtures(), "make_tmx_fixtures.py");
        REQUIRE_FIXTURES(tile_fixtures(), "make_tile_fixtures.py");
    }
    // A directory with the test page as TILES.PCX and `files` (name, bytes).
    static std::string dir_with(const std::vector<std::pair<std::string, std::string>>& files) {
        std::string dir = page_dir();
        for (const auto& [name, bytes] : files) write_file(dir + "/" + name, bytes);
        return dir;
    }
    // The start of every run: the test page loaded, the map editor open, pattern 18 placed at map
    // cell (0, 0) and still held.
    static std::string placed() {
        return std::string(load_page) + open_map + click(page_square(2, 1)) + click(window_cell(0, 0));
    }
    static bool map_is_just_the_placed_cell() {
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                if (map_at(x, y) != (x == 0 && y == 0 ? 18 : 0)) return false;
        return true;
    }
    static bool page_is_the_test_page() {
        for (int py = 0; py < 256; py++)
            for (int px = 0; px < 256; px++)
                if (page_pixel(px, py) != page_colour(px, py)) return false;
        return true;
    }
};

TEST_F(MapFileDialogs, LoadListsMapsAndDirectoriesAndCancelPutsTheMapScreenBack) {
    std::string dir = dir_with({{"b.tmx", ""}, {"A.TMX", ""}, {"C.PNG", ""}, {"D.BIN", ""}});
    ASSERT_EQ(mkdir((dir + "/SUB").c_str(), 0700), 0);
    RunResult r = run_editor_in(dir, placed() + MAP_LOAD);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(bt::dialog_open());
    EXPECT_TRUE(icon_at(548, 430, 22));
    EXPECT_TRUE(bt::shows_text(500, 430, 16, " TMX"));
    std::vector<std::string> listed;
    for (int i = 0; i < entry_count; i++) listed.push_back(entry_table[i].name);
    EXPECT_EQ(listed, (std::vector<std::string>{"A.TMX", "b.tmx", "..", "SUB"}));

    // The same moves with and without the dialog: CANCEL, and Esc, leave the same screen, with
    // the held pattern under the arrow again.
    const std::string moves = "mouse 510 395\nwait 3\nmouse 200 300\nwait 3\n";
    ASSERT_EQ(run_editor_in(dir, placed() + "mouse 290 302\nwait 3\n" + moves).status, 0);
    std::vector<uint8_t> want = screen_copy();
    for (const std::string& close : {bt::CANCEL, std::string("key Esc\nwait 2\n")}) {
        SCOPED_TRACE(close);
        r = run_editor_in(dir, placed() + MAP_LOAD + close + moves);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(screen_copy() == want);
        EXPECT_TRUE(map_open) << "the Esc closed the dialog only";
        EXPECT_TRUE(map_is_just_the_placed_cell());
    }
}

// Tiled's default layer data is base64 of zlib. The map loads over what was there, its tiles go
// into the page and the colours into the palette, and the window shows it at the same scroll.
TEST_F(MapFileDialogs, ATiledMapLoadsWithItsTilesAtTheSameScroll) {
    std::string dir = dir_with({{"zlib.tmx", read_file(tmx_fixtures() + "/zlib.tmx")},
                                {"tiles.png", read_file(tile_fixtures() + "/tiles/page.png")}});
    RunResult r = run_editor_in(dir, placed() + "key Right\nwait 2\nkey Down\nwait 2\n" + MAP_LOAD + LOAD_ROW_0 +
                                         bt::AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(bt::dialog_open());
    int wrong = 0;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (map_at(x, y) != fixture_cell(x, y, 40, 30) && wrong++ < 3)
                ADD_FAILURE() << "cell (" << x << ", " << y << ") = " << map_at(x, y);
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) ASSERT_EQ(page_pixel(px, py), tile_pixel(px, py)) << px << "," << py;
    EXPECT_EQ(palette[3 * 7], 7 >> 2);
    EXPECT_EQ(palette[3 * 7 + 1], (255 - 7) >> 2);
    EXPECT_EQ(edix, 1);
    EXPECT_EQ(ediy, 1);
    // Window cell (c, r) shows map cell (1 + c, 1 + r) from the new page.
    for (int c : {0, 5, 19})
        for (int row : {0, 13}) {
            uint16_t v = fixture_cell(1 + c, 1 + row, 40, 30);
            int x = 8 + 16 * c, y = 38 + 16 * row;
            if (v == 0) {
                EXPECT_TRUE(square_is_empty_cell(x, y));
                continue;
            }
            int px = v % 16 * 16, py = v / 16 % 16 * 16;
            for (int k = 0; k < 16; k++) ASSERT_EQ(pixel(x + k, y + k), tile_pixel(px + k, py + k)) << c << "," << row;
        }
    EXPECT_EQ(held_pattern, 18);
    EXPECT_EQ(held_image[4], tile_pixel(32, 16)) << "the held pattern shows the new tile";
}

// A map that loads but not whole says so and keeps the dialog open: a larger map gives its
// top-left 512 x 512, a tileset kept in a .tsx file gives the cells only.
TEST_F(MapFileDialogs, AMapLoadedInPartSaysSo) {
    struct Case {
        const char* file;
        int w, h;
        const char* note;
    } cases[] = {{"cut.tmx", 600, 530, "CUT TO 512"}, {"external.tmx", 5, 5, "CELLS ONLY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string dir = dir_with({{c.file, read_file(tmx_fixtures() + "/" + c.file)},
                                    {"tiles.png", read_file(tile_fixtures() + "/tiles/page.png")}});
        RunResult r = run_editor_in(dir, placed() + MAP_LOAD + LOAD_ROW_0 + bt::AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(bt::dialog_open());
        EXPECT_TRUE(bt::reason_band_shows(c.note));
        EXPECT_EQ(map_at(511, 511), fixture_cell(511, 511, c.w, c.h));
        EXPECT_EQ(map_at(3, 4), fixture_cell(3, 4, c.w, c.h));
    }
}

// What cannot load keeps the dialog open with the reason and changes nothing: not the map, not
// the page, not the map window.
TEST_F(MapFileDialogs, RefusedMapsSayWhyAndChangeNothing) {
    const std::string head = R"(<?xml version="1.0"?><map version="1.10" orientation="orthogonal" tilewidth="16" tileheight="16" )";
    const std::string tileset = R"(<tileset firstgid="1" tilewidth="16" tileheight="16" tilecount="256" columns="16"><image source="tiles.png" width="256" height="256"/></tileset>)";
    auto csv = [&](const std::string& size, const std::string& values) {
        return head + size + ">" + tileset + R"(<layer width="2" height="2"><data encoding="csv">)" + values +
               "</data></layer></map>";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"not XML", "this is no map\n", "NOT TMX"},
        {"flipped across", csv(R"(width="2" height="2")", "1,2,3,2147483650"), "FLIPPED"},
        {"beyond 256 tiles", csv(R"(width="2" height="2")", "1,2,3,257"), "BAD TILE"},
        {"a layer that lies about its size", csv(R"(width="2" height="2")", "1,2,3"), "BAD DATA"},
        {"10 million cells", csv(R"(width="4000" height="2500")", "1,2,3,4"), "TOO BIG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = dir_with({{"MAP.TMX", c.text}, {"tiles.png", read_file(tile_fixtures() + "/tiles/page.png")}});
        RunResult r = run_editor_in(dir, placed() + MAP_LOAD + LOAD_ROW_0 + bt::AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(bt::dialog_open());
        EXPECT_TRUE(bt::reason_band_shows(c.reason));
        EXPECT_TRUE(map_is_just_the_placed_cell());
        EXPECT_TRUE(page_is_the_test_page());
        EXPECT_TRUE(square_shows(8, 38, 32, 16));
        EXPECT_TRUE(square_is_empty_cell(8 + 16, 38));
    }
}

}  // namespace
