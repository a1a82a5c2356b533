// The map screen's LOAD and SAVE end to end through the headless host: the dialogs in the file
// browser's place, maps as Tiled writes them, the refused ones, and a map that leaves the editor
// and comes back whole in a new run.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "files/browser_support.h"
#include "files/pcx_fixtures.h"
#include "files/picture_file.h"
#include "files/save_dialog.h"
#include "map/map_test_util.h"
#include "map/map_view.h"
#include "palette/palette.h"
#include "platform/png.h"
#include "platform/services.h"
#include "support/text_check.h"
#include "ui/colors.h"

using namespace map_test;
namespace bt = browser_test;

namespace {

// The map screen's buttons, and the dialog's row 0 and LOAD together.
const std::string MAP_LOAD = click(LOAD_BUTTON, 3);
const std::string MAP_SAVE = click(SAVE_BUTTON, 3);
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

TEST_F(MapFileDialogs, DialogsListMapsAndDirectoriesAndPutTheMapScreenBack) {
    std::string dir = dir_with({{"b.tmx", ""}, {"A.TMX", ""}, {"C.PNG", ""}, {"D.BIN", ""}});
    ASSERT_EQ(mkdir((dir + "/SUB").c_str(), 0700), 0);
    struct Listing {
        const std::string& button;
        std::vector<std::string> names;
    } listings[] = {{MAP_LOAD, {"A.TMX", "b.tmx", "..", "SUB"}}, {MAP_SAVE, {"A.TMX", "D.BIN", "b.tmx", "..", "SUB"}}};
    for (const Listing& l : listings) {
        SCOPED_TRACE(l.button);
        RunResult r = run_editor_in(dir, placed() + l.button);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(bt::dialog_open());
        std::vector<std::string> listed;
        for (int i = 0; i < entry_count; i++) listed.push_back(entry_table[i].name);
        EXPECT_EQ(listed, l.names);
    }
    // LOAD shows the type caption, SAVE the name it would write: the picture's, as a map.
    ASSERT_EQ(run_editor_in(dir, placed() + MAP_LOAD).status, 0);
    EXPECT_TRUE(icon_at(548, 430, 22));
    EXPECT_TRUE(bt::shows_text(500, 430, 16, " TMX"));
    ASSERT_EQ(run_editor_in(dir, placed() + MAP_SAVE).status, 0);
    EXPECT_EQ(save_name, "TILES.TMX");

    // The same moves with and without a dialog: CANCEL, and Esc, leave the same screen, with the
    // held pattern under the arrow again.
    const std::string moves = "mouse 510 395\nwait 3\nmouse 200 300\nwait 3\n";
    for (const std::string& button : {MAP_LOAD, MAP_SAVE}) {
        std::string point = "mouse " + button.substr(std::string("click left ").size());
        ASSERT_EQ(run_editor_in(dir, placed() + point + moves).status, 0);
        std::vector<uint8_t> want = screen_copy();
        for (const std::string& close : {bt::CANCEL, std::string("key Esc\nwait 2\n")}) {
            SCOPED_TRACE(button + close);
            RunResult r = run_editor_in(dir, placed() + button + close + moves);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(screen_copy() == want);
            EXPECT_TRUE(map_open) << "the Esc closed the dialog only";
            EXPECT_TRUE(map_is_just_the_placed_cell());
        }
    }
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"A.TMX", "C.PNG", "D.BIN", "SUB", "TILES.PCX", "b.tmx"}));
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
    // The PNG's entries 240..255 are not the UI colours: its pixels of those move onto user colours.
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) {
            if (tile_pixel(px, py) >= 240) ASSERT_LT(page_pixel(px, py), 240) << px << "," << py;
            else ASSERT_EQ(page_pixel(px, py), tile_pixel(px, py)) << px << "," << py;
        }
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
            for (int k = 0; k < 16; k++) ASSERT_EQ(pixel(x + k, y + k), page_pixel(px + k, py + k)) << c << "," << row;
        }
    EXPECT_EQ(held_pattern, 18);
    EXPECT_EQ(held_image[4], tile_pixel(32, 16)) << "the held pattern shows the new tile";

    // The load is one step: Ctrl+Z gives back the map, the page and the colours together.
    std::vector<uint8_t> colors_before;
    ASSERT_EQ(run_editor_in(dir, placed()).status, 0);
    colors_before.assign(palette, palette + 768);
    r = run_editor_in(dir, placed() + MAP_LOAD + LOAD_ROW_0 + bt::AWAY + "key Ctrl+Z\nwait 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(map_is_just_the_placed_cell());
    EXPECT_TRUE(page_is_the_test_page());
    EXPECT_TRUE(std::vector<uint8_t>(palette, palette + 768) == colors_before);
    EXPECT_TRUE(square_shows(8, 38, 32, 16));
}

// A map whose tiles came into the page gives the page their file, as a picture load does: Ctrl+S
// then writes the tiles, never over the picture loaded before, and asks first unless the page
// holds the file exactly (a file the editor wrote). Undo gives the picture's file back.
TEST_F(MapFileDialogs, ALoadedMapsTilesBecomeThePagesFile) {
    const std::string ctrl_s = "key Esc\nwait 3\nkey Ctrl+S\nwait 3\n";
    const std::string pillow_blocks = read_file(tile_fixtures() + "/tiles/blocks.pcx");
    struct Case {
        const char* tiles;
        std::string bytes;
        bool asks;
    } cases[] = {
        {"tiles.png", read_file(tile_fixtures() + "/tiles/page.png"), true},   // UI pixels of other colours
        {"tiles.pcx", pillow_blocks, true},   // colours of 8 bits, which the page keeps at 6
        {"tiles.pcx", as_written_here(pillow_blocks), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles + std::string(c.asks ? " that asks" : " that does not"));
        std::string map = read_file(tmx_fixtures() + "/zlib.tmx");
        if (std::string(c.tiles) != "tiles.png") map.replace(map.find("tiles.png"), 9, c.tiles);
        const std::string& tiles = c.bytes;
        std::string dir = dir_with({{"zlib.tmx", map}, {c.tiles, tiles}});
        const std::string picture = read_file(dir + "/TILES.PCX");
        RunResult r = run_editor_in(dir, placed() + MAP_LOAD + LOAD_ROW_0 + bt::AWAY + ctrl_s);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(read_file(dir + "/TILES.PCX") == picture) << "Ctrl+S wrote the tiles over the picture";
        EXPECT_EQ(file_name, std::string(c.tiles).substr(0, 5));
        EXPECT_TRUE(text_at(516, 0, c.asks ? file_name : "SAVED"));
        EXPECT_EQ(bt::dialog_open(), c.asks);
        if (c.asks) {
            EXPECT_EQ(save_name, c.tiles);
        }
        EXPECT_TRUE(read_file(dir + "/" + c.tiles) == tiles) << "the tiles are not the file they were";

        r = run_editor_in(dir, placed() + MAP_LOAD + LOAD_ROW_0 + bt::AWAY + "key Ctrl+Z\nwait 3\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(file_name, "TILES");
        EXPECT_TRUE(page_file.ends_with("/TILES.PCX")) << page_file;
    }
}

// A map may name any picture as its tileset. One outside the map's own folder (absolute, or by
// a ".." that leaves it, even to come back) loads, but does not become the page's file: Ctrl+S
// opens Save as and the picture stays as it was.
TEST_F(MapFileDialogs, TilesOutsideTheMapsFolderLoadButGiveNoFile) {
    const std::string ctrl_s = "key Esc\nwait 3\nkey Ctrl+S\nwait 3\n";
    // A picture the page holds exactly, so that Ctrl+S writes it without asking where it may.
    const std::string tiles = as_written_here(read_file(tile_fixtures() + "/tiles/blocks.pcx"));
    std::string dir = dir_with({});
    const std::string away = make_temp_dir(), here = dir.substr(dir.rfind('/') + 1);
    write_file(away + "/x.pcx", tiles);
    write_file(dir + "/x.pcx", tiles);
    for (const std::string& image : {std::string("../") + here + "/x.pcx", away + "/x.pcx", std::string("./x.pcx")}) {
        SCOPED_TRACE(image);
        std::string map = read_file(tmx_fixtures() + "/zlib.tmx");
        map.replace(map.find("tiles.png"), 9, image);
        write_file(dir + "/zlib.tmx", map);
        RunResult r = run_editor_in(dir, placed() + MAP_LOAD + LOAD_ROW_0 + bt::AWAY + ctrl_s);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(page_pixel(200, 100), (200 / 4 * 7 + 100 / 4 * 29) % 240) << "the tiles did not load";
        const bool inside = image == "./x.pcx";
        EXPECT_EQ(bt::dialog_open(), !inside) << "Ctrl+S did not open Save as";
        EXPECT_TRUE(read_file(away + "/x.pcx") == tiles) << "Ctrl+S wrote outside the map's folder";
        if (inside) {
            EXPECT_TRUE(text_at(516, 0, "SAVED")) << "Ctrl+S did not write the tiles";
        }
        EXPECT_TRUE(read_file(dir + "/x.pcx") == tiles);
    }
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

// A map of several layers loads its first and names the others on the top line for a while.
TEST_F(MapFileDialogs, TheLayersPassedOverAreNamedOnTheTopLine) {
    const std::string tileset = R"(<tileset firstgid="1" tilewidth="16" tileheight="16" tilecount="256" columns="16"><image source="tiles.png" width="256" height="256"/></tileset>)";
    const std::string map = R"(<?xml version="1.0"?><map version="1.10" orientation="orthogonal" tilewidth="16" tileheight="16" width="2" height="2">)" +
                            tileset + R"(<layer name="A"><data encoding="csv">1,2,3,4</data></layer><objectgroup name="Trees"/></map>)";
    std::string dir = dir_with({{"MAP.TMX", map}, {"tiles.png", read_file(tile_fixtures() + "/tiles/page.png")}});
    RunResult r = run_editor_in(dir, placed() + MAP_LOAD + LOAD_ROW_0 + bt::AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(bt::dialog_open());
    EXPECT_EQ(map_at(1, 1), 3);  // gid 4
    EXPECT_TRUE(text_at(516, 0, "SKIPPED Trees"));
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
        {"flipped diagonally", csv(R"(width="2" height="2")", "1,2,3,536870914"), "FLIPPED"},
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

// A list of a `state` dump as written, from "KEY": [ to its closing "]]".
std::string state_list(const std::string& path, const std::string& key) {
    std::string text = read_file(path);
    size_t at = text.find("\"" + key + "\": [");
    return at == std::string::npos ? "?" : text.substr(at, text.find("]]", at) - at);
}

// A map built in the editor: patterns placed at both ends of the map, a block copied from the page
// down past its last row (pattern numbers of 256 and more), and one cell erased.
std::string map_built() {
    // Cells mirrored left-right, up-down and both, which Tiled shows with its flip flags.
    const std::string mirrored = click(page_square(5, 6)) + keys("h", 1, 2) + click(window_cell(7, 2)) +
                                 keys("V", 1, 2) + click(window_cell(8, 2)) + keys("H", 1, 2) + click(window_cell(9, 2));
    return MapFileDialogs::placed() + mirrored + click(page_square(15, 15)) + click(window_cell(19, 13)) +
           click(COPY_BUTTON) + click(page_square(2, 4)) + go("431 470", 1) + click("431 200") +
           go(window_cell(3, 0), 1) + click(window_cell(3, 0)) + "key Esc\nwait 2\nkey Esc\nwait 2\n" +
           go(window_cell(3, 5), 1) + "key Space\nwait 2\n" +
           "mouse " + at(map_arrow(MAP_SCROLL_RIGHT), 2, 5) + "\ndown left\nwait 500\nup left\nwait 1\nmouse " +
           at(map_arrow(MAP_SCROLL_DOWN), 4, 5) + "\ndown left\nwait 500\nup left\nwait 1\n" +
           click(page_square(1, 0)) + click(window_cell(19, 13)) + go("200 300", 2);
}

// Saved, started again and loaded back, the map is the same cell for cell, with its page and its
// colours; the files are read by Python's XML parser and by Pillow.
TEST_F(MapFileDialogs, AMapSavedAndLoadedInANewRunComesBackWhole) {
    std::string dir = dir_with({});
    std::string made = dir + "/made.json", back = dir + "/back.json";
    // SAVE with the name it offers, then again as the raw map: Backspace over "TILES.TMX".
    RunResult r = run_editor_in(dir, map_built() + "state " + made + "\n" + MAP_SAVE + "key Enter\nwait 3\n" +
                                         MAP_SAVE + keys("Backspace", 9, 2) + keys("M", 1, 2) + keys("A", 1, 2) +
                                         keys("P", 1, 2) + keys(".", 1, 2) + keys("B", 1, 2) + keys("I", 1, 2) +
                                         keys("N", 1, 2) + "key Enter\nwait 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(bt::dialog_open());
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"MAP.BIN", "TILES-TILES.PNG", "TILES.PCX", "TILES.TMX", "made.json"}));
    std::string cells = state_map(made);
    EXPECT_NE(cells.find("[511, 511, 1]"), std::string::npos) << cells.substr(0, 200);
    EXPECT_NE(cells.find("[4, 13, 275]"), std::string::npos);
    EXPECT_EQ(cells.find("[3, 5, "), std::string::npos);
    EXPECT_EQ(saved_map_faults(dir, "TILES", "MAP.BIN", page_colour, palette), "");

    // A new run starts with an empty map and page; LOAD brings both back.
    r = run_editor_in(dir, std::string("wait 10\n") + open_map + MAP_LOAD + LOAD_ROW_0 + bt::AWAY + "state " + back + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(bt::dialog_open());
    EXPECT_EQ(state_map(back), cells);
    EXPECT_EQ(state_list(back, "palette"), state_list(made, "palette"));
    EXPECT_TRUE(page_is_the_test_page());
    EXPECT_TRUE(square_shows(8, 38, 32, 16));
}

// Where the map cannot be written the dialog stays open and says why, and no file is left: here the
// map's name is a directory's, so the tiles written for it are taken away again.
TEST_F(MapFileDialogs, ASaveThatFailsSaysWhyAndLeavesNoFile) {
    std::string dir = dir_with({});
    ASSERT_EQ(mkdir((dir + "/TILES.TMX").c_str(), 0700), 0);
    RunResult r = run_editor_in(dir, placed() + MAP_SAVE + "key Enter\nwait 3\n" + bt::AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(bt::dialog_open());
    EXPECT_TRUE(bt::reason_band_shows("ERROR"));
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"TILES.PCX", "TILES.TMX"}));
    EXPECT_TRUE(page_is_the_test_page());
}

uint8_t block_pixel(int x, int y) { return static_cast<uint8_t>((x / 4 * 7 + y / 4 * 29) % 240); }

// Tiled itself opens the saved map with the page as its tileset: tmxrasterizer draws it at a
// quarter of its size, and the page's tiles, even in every 4 x 4 block, show exactly where the map
// names them, mirrored where the cells are. The copy Tiled writes of it loads back as the same map.
TEST_F(MapFileDialogs, TiledDrawsTheSavedMapWithThePageAsItsTilesAndItsCopyComesBack) {
    if (access("/usr/bin/tiled", X_OK) != 0 || access("/usr/bin/tmxrasterizer", X_OK) != 0)
        GTEST_SKIP() << "Tiled (Debian package tiled) is missing";
    std::string dir = make_temp_dir(), made = dir + "/made.json", back = dir + "/back.json";
    write_file(dir + "/BLOCKS.PCX", read_file(tile_fixtures() + "/tiles/blocks.pcx"));
    RunResult r = run_editor_in(dir, map_built() + "state " + made + "\n" + MAP_SAVE + "key Enter\nwait 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint16_t> cells(pattern_map, pattern_map + MAP_SIZE * MAP_SIZE);
    std::vector<uint8_t> colors(palette, palette + 768);
    for (uint16_t flips : {0x2000, 0x4000, 0x6000})
        EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [&](uint16_t v) { return (v & 0x6000) == flips; }), 1);

    ASSERT_EQ(tiled_run("tmxrasterizer", "--tilesize 4 --no-smoothing " + dir + "/BLOCKS.TMX " + dir + "/drawn.png"), "");
    std::string png = read_file(dir + "/drawn.png");
    Image drawn;
    ASSERT_EQ(png_decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), 4 * MAP_SIZE, 4 * MAP_SIZE, &drawn),
              nullptr);
    ASSERT_EQ(drawn.width, 4 * MAP_SIZE);
    ASSERT_EQ(drawn.height, 4 * MAP_SIZE);
    ASSERT_FALSE(drawn.indexed);
    int wrong = 0;
    for (int y = 0; y < 4 * MAP_SIZE; y++)
        for (int x = 0; x < 4 * MAP_SIZE; x++) {
            uint16_t v = cells[(x / 4) * MAP_SIZE + y / 4];
            const uint8_t* got = &drawn.pixels[(size_t(y) * drawn.width + x) * 4];
            uint8_t want[4] = {0, 0, 0, 0};
            if (v != 0) {
                int tile = v % 256, c = (v & 0x2000) ? 3 - x % 4 : x % 4, r = (v & 0x4000) ? 3 - y % 4 : y % 4;
                uint8_t e = block_pixel(tile % 16 * 16 + c * 4, tile / 16 * 16 + r * 4);
                for (int k = 0; k < 3; k++) want[k] = static_cast<uint8_t>((colors[3 * e + k] << 2) | (colors[3 * e + k] >> 4));
                want[3] = 255;
            }
            bool same = v == 0 ? got[3] == 0 : std::memcmp(got, want, 4) == 0;   // empty: transparent
            if (!same && wrong++ < 3)
                ADD_FAILURE() << "drawn pixel (" << x << ", " << y << ") of cell value " << v;
        }

    ASSERT_EQ(tiled_run("tiled", "--export-map tmx " + dir + "/BLOCKS.TMX " + dir + "/TILED.TMX"), "");
    r = run_editor_in(dir, std::string("wait 10\n") + open_map + MAP_LOAD + bt::row(1) + bt::LOAD + bt::AWAY +
                               "state " + back + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(entry_table[1].name, "TILED.TMX");
    EXPECT_FALSE(bt::dialog_open());
    EXPECT_EQ(state_map(back), state_map(made));
    EXPECT_EQ(state_list(back, "palette"), state_list(made, "palette"));
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) ASSERT_EQ(page_pixel(px, py), block_pixel(px, py)) << px << "," << py;
}

}  // namespace

// A map keeps its own name: after `veldine MAP` (or LOAD) SAVE offers the map's file and writes the
// tileset under the name the map gives it when that is a PNG in the map's folder (or below it) the
// page holds exactly, else as NAME-TILES.PNG, never with a second -TILES. The title and the map
// screen's heading name the map while the editor is open.
TEST_F(MapFileDialogs, ASavedMapKeepsItsNameAndItsTilesetsName) {
    // A map and tiles as the editor writes them, the tiles the page exactly.
    const std::string made = dir_with({});
    ASSERT_EQ(run_editor_in(made, placed() + MAP_SAVE + "key Enter\nwait 3\n").status, 0);
    const std::string tmx = read_file(made + "/TILES.TMX"), png = read_file(made + "/TILES-TILES.PNG");
    ASSERT_NE(tmx.find("\"TILES-TILES.PNG\""), std::string::npos);
    const std::string foreign_png = read_file(tile_fixtures() + "/tiles/page.png");   // not exact
    const std::string exact_pcx = as_written_here(page_pcx());
    struct Case {
        const char* map;
        const char* tiles;        // as the map names it
        const std::string& bytes;
        const char* written;      // the tileset the saved map names
    } cases[] = {
        {"lvl.tmx", "lvl-TILES.PNG", png, "lvl-TILES.PNG"},
        {"lvl.tmx", "art/set.png", png, "art/set.png"},
        {"lvl.tmx", "set.pcx", exact_pcx, "lvl-TILES.PNG"},
        {"lvl-TILES.tmx", "page.png", foreign_png, "lvl-TILES.PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " naming " + c.tiles);
        std::string dir = dir_with({});
        ASSERT_EQ(mkdir((dir + "/art").c_str(), 0700), 0);
        std::string map = tmx;
        map.replace(map.find("TILES-TILES.PNG"), 15, c.tiles);
        write_file(dir + "/" + c.map, map);
        write_file(dir + "/" + c.tiles, c.bytes);

        // The title names the map while the map editor is open, its SAVE dialog too.
        const std::string tiles_file = std::strrchr(c.tiles, '/') ? std::strrchr(c.tiles, '/') + 1 : c.tiles;
        const std::string title = tiles_file + " - " + c.map + " - Veldine [GBA]";
        RunResult r = run_editor_in(dir, "wait 10\n" + MAP_SAVE, {c.map});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(save_name, c.map);
        EXPECT_EQ(window_title(), title);
        r = run_editor_in(dir, "wait 10\n", {c.map});
        std::string heading(c.map, std::strrchr(c.map, '.'));
        heading.resize(std::max<size_t>(8, heading.size()), ' ');
        EXPECT_TRUE(text_at(MAP_HEADING.x, MAP_HEADING.y, heading + ".P-N"));
        EXPECT_EQ(window_title(), title);
        r = run_editor_in(dir, "wait 10\nkey Esc\nwait 3\n", {c.map});
        EXPECT_EQ(window_title().find(c.map), std::string::npos) << "the main screen's title names the map";

        // SAVE over the map: REPLACE?, then the second Enter writes.
        r = run_editor_in(dir, "wait 10\n" + MAP_SAVE + "key Enter\nwait 3\nkey Enter\nwait 3\n", {c.map});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(bt::dialog_open());
        EXPECT_EQ(python_run("-c 'import sys, xml.etree.ElementTree as E; "
                             "sys.exit(E.parse(sys.argv[1]).find(\"tileset/image\").get(\"source\") != sys.argv[2])' " +
                             dir + "/" + c.map + " " + c.written),
                  "");
        const std::string seen = pillow_dump(dir + "/" + c.written);
        ASSERT_EQ(seen.compare(0, 14, "PNG P 256 256\n"), 0) << seen.substr(0, 40);
        bool same = true;
        for (int i = 0; i < 256 * 256 && same; i++) same = static_cast<uint8_t>(seen[14 + i]) == page_pixel(i % 256, i / 256);
        EXPECT_TRUE(same) << "the tiles written are not the page";
        if (std::string(c.written) != c.tiles) {
            EXPECT_EQ(read_file(dir + "/" + c.tiles), c.bytes) << "a tileset the page does not hold was written over";
        }
        for (const std::string& name : names_in(dir)) EXPECT_EQ(name.find("-TILES-TILES"), std::string::npos) << name;
    }

    // LOAD names the map as the start-up does.
    std::string dir = dir_with({{"lvl.tmx", tmx}, {"TILES-TILES.PNG", png}});
    ASSERT_EQ(run_editor_in(dir, placed() + MAP_LOAD + LOAD_ROW_0 + bt::AWAY + MAP_SAVE).status, 0);
    EXPECT_EQ(save_name, "lvl.tmx");
}

// A map or tiles picture that holds other bytes than this editor last read or wrote there (the
// session keeps what it knows): SAVE over it says CHANGED first, then REPLACE?, and only the
// third SAVE writes. The rewrite keeps each file's size.
TEST_F(MapFileDialogs, ASaveOverAChangedMapOrTilesSaysSoFirst) {
    struct Case {
        const char* changed;   // nullptr: nothing
        int saves;             // the SAVEs the new map takes
    };
    const Case cases[] = {{nullptr, 2}, {"TILES.TMX", 3}, {"TILES-TILES.PNG", 3}};
    const std::string enter = "key Enter\nwait 3\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed ? c.changed : "nothing");
        std::string dir = dir_with({}), session = make_temp_dir() + "/session";
        const std::vector<std::string> resume = {"--resume", "--session-dir", session};
        ASSERT_EQ(run_editor_in(dir, placed() + MAP_SAVE + enter, {"--session-dir", session}).status, 0);
        ASSERT_EQ(names_in(dir), (std::vector<std::string>{"TILES-TILES.PNG", "TILES.PCX", "TILES.TMX"}));
        if (c.changed) {
            std::string bytes = read_file(dir + "/" + c.changed);
            bytes[bytes.size() - 20] ^= 1;
            write_file(dir + "/" + c.changed, bytes);
        }
        const std::string tmx = read_file(dir + "/TILES.TMX");
        // One more cell placed, then SAVE pressed one time fewer than the save takes: nothing written.
        const std::string more = std::string("wait 10\n") + open_map + click(page_square(3, 1)) + click(window_cell(1, 0));
        RunResult r = run_editor_in(dir, more + MAP_SAVE + enter + (c.saves == 3 ? enter : ""), resume);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(bt::dialog_open());
        EXPECT_TRUE(bt::reason_band_shows("REPLACE?"));
        EXPECT_EQ(read_file(dir + "/TILES.TMX"), tmx);
        if (c.saves == 3) {
            r = run_editor_in(dir, more + MAP_SAVE + enter, resume);
            EXPECT_TRUE(bt::reason_band_shows("CHANGED"));
        }
        r = run_editor_in(dir, more + MAP_SAVE + enter + enter + (c.saves == 3 ? enter : ""), resume);
        EXPECT_FALSE(bt::dialog_open());
        EXPECT_NE(read_file(dir + "/TILES.TMX"), tmx);
    }
}
