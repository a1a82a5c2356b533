// The cells' attributes in files, end to end: a saved TMX that Tiled draws as the map window shows
// it and that loads back, the .BIN's NAME.ATR, and the session.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "doc/palette_store.h"
#include "files/browser_support.h"
#include "files/map_bin.h"
#include "files/tmx.h"
#include "map/map_test_util.h"
#include "map/map_view.h"
#include "platform/png.h"

using namespace map_test;
namespace bt = browser_test;

namespace {

// Pattern 18 in bank 2 and, with priority, in bank 1; pattern 5 with priority alone; pattern 51
// plain; pattern 6 in bank 14 at the window's far corner.
const std::string ATTRS_MAP = std::string(load_page) + open_map + click(page_square(2, 1)) + key_presses("]]]") +
                              click(window_cell(0, 0)) + key_presses("[p") + click(window_cell(1, 0)) +
                              click(page_square(5, 0)) + key_presses("P") + click(window_cell(2, 1)) +
                              click(page_square(3, 3)) + click(window_cell(4, 4)) + click(page_square(6, 0)) +
                              key_presses("[") + click(window_cell(19, 13)) + point_to("200 300");
const std::string AWAY = point_to("200 300");

// The map window's pixels, 320 x 224.
std::vector<uint8_t> window_pixels() {
    std::vector<uint8_t> px;
    for (int y = 0; y < map_win_h; y++)
        for (int x = 0; x < map_win_w; x++) px.push_back(pixel(map_win_x + x, map_win_y + y));
    return px;
}

struct Saved {
    std::vector<uint16_t> cells;
    std::vector<uint8_t> attrs, window, colours;
    static Saved now() {
        return {std::vector<uint16_t>(pattern_map, pattern_map + MAP_SIZE * MAP_SIZE),
                std::vector<uint8_t>(cell_attrs, cell_attrs + MAP_SIZE * MAP_SIZE), window_pixels(),
                std::vector<uint8_t>(palette, palette + 768)};
    }
};

TEST(MapAttrsFiles, SavedTmxDrawsInTiledAsTheMapWindowAndLoadsBack) {
    const std::string dir = page_dir();
    RunResult r = run_editor_in(dir, ATTRS_MAP + click(middle(MAP_SAVE_BUTTON), 3) + "key Enter\nwait 3\n" + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(bt::dialog_open());
    const Saved saved = Saved::now();
    EXPECT_EQ(attrs_at(0, 0), 3);
    EXPECT_EQ(attrs_at(1, 0), 2 | ATTR_PRIORITY);
    EXPECT_EQ(attrs_at(2, 1), ATTR_PRIORITY);
    EXPECT_EQ(attrs_at(19, 13), 15);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"TILES-TILES-BANK-1.PNG", "TILES-TILES-BANK-14.PNG",
                                                       "TILES-TILES-BANK-2.PNG", "TILES-TILES.PNG", "TILES.PCX",
                                                       "TILES.TMX"}));
    // A bank's tiles are the page recoloured into it, as Pillow reads them.
    const std::string bank2 = pillow_dump(dir + "/TILES-TILES-BANK-2.PNG"), head = "PNG P 256 256\n";
    ASSERT_EQ(bank2.compare(0, head.size(), head), 0) << bank2.substr(0, 40);
    for (int i = 0; i < 256 * 256; i += 97)
        ASSERT_EQ(uint8_t(bank2[head.size() + i]), 32 + (page_colour(i % 256, i / 256) & 15)) << i;

    // Python's XML reader cuts the map to the window's cells; Tiled draws the cut.
    ASSERT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/map/crop_tmx.py " + dir + "/TILES.TMX " + dir + "/CUT.TMX 20 14 " +
                         dir + "/cut.txt"), "");
    EXPECT_EQ(read_file(dir + "/cut.txt"),
              "sets page:1:TILES-TILES.PNG veldine-bank-1:257:TILES-TILES-BANK-1.PNG "
              "veldine-bank-2:513:TILES-TILES-BANK-2.PNG veldine-bank-14:769:TILES-TILES-BANK-14.PNG; priority priority 2\n");
    if (access("/usr/bin/tmxrasterizer", X_OK) != 0) GTEST_SKIP() << "Tiled (Debian package tiled) is missing";
    ASSERT_EQ(tiled_run("tmxrasterizer", "--tilesize 16 --no-smoothing " + dir + "/CUT.TMX " + dir + "/drawn.png"), "");
    const std::string png = read_file(dir + "/drawn.png");
    Image drawn;
    ASSERT_EQ(png_decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), map_win_w, map_win_h, &drawn), nullptr);
    ASSERT_EQ(drawn.width, map_win_w);
    ASSERT_EQ(drawn.height, map_win_h);
    int wrong = 0;
    for (int y = 0; y < map_win_h; y++)
        for (int x = 0; x < map_win_w; x++) {
            const uint16_t v = saved.cells[(x / 16) * MAP_SIZE + y / 16];
            const uint8_t* got = &drawn.pixels[(size_t(y) * drawn.width + x) * 4];
            const uint8_t e = saved.window[y * map_win_w + x];
            bool same = got[3] == 0;   // an empty cell is transparent
            if (v != 0) {
                same = got[3] == 255;
                for (int k = 0; k < 3; k++)
                    same = same && got[k] == ((saved.colours[3 * e + k] << 2) | (saved.colours[3 * e + k] >> 4));
            }
            if (!same && wrong++ < 3) ADD_FAILURE() << "drawn pixel (" << x << ", " << y << ") of cell value " << v;
        }

    // Named at start-up, the map comes back with its attributes and is drawn the same; nothing
    // of it is passed over.
    r = run_editor_in(dir, "wait 10\n" + AWAY, {"TILES.TMX"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Saved back = Saved::now();
    EXPECT_TRUE(back.cells == saved.cells);
    EXPECT_TRUE(back.attrs == saved.attrs);
    EXPECT_TRUE(back.window == saved.window);
}

// Another program's second tileset is not a bank's: its tiles are still refused.
TEST(MapAttrsFiles, ASecondTilesetOfAnotherNameStaysBadTile) {
    const std::string head = "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"2\" height=\"1\" "
                             "tilewidth=\"16\" tileheight=\"16\"><tileset firstgid=\"1\" name=\"page\" tilewidth=\"16\" "
                             "tileheight=\"16\" tilecount=\"256\"/>";
    struct Case { std::string name, set; const char* reason; uint8_t attrs; } cases[] = {
        {"a bank's", "veldine-bank-4", nullptr, 5},
        {"another program's", "trees", "BAD TILE", 0},
        {"bank 15, which holds the UI colours", "veldine-bank-15", "BAD TILE", 0},
        {"a bank number with more after it", "veldine-bank-4x", "BAD TILE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tmx = head + "<tileset firstgid=\"257\" name=\"" + c.set +
                                "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"256\"/>"
                                "<layer name=\"map\" width=\"2\" height=\"1\"><data encoding=\"csv\">3,260</data></layer></map>";
        std::vector<uint16_t> cells(MAP_SIZE * MAP_SIZE);
        std::vector<uint8_t> attrs(MAP_SIZE * MAP_SIZE);
        const TmxResult got = tmx_decode(reinterpret_cast<uint8_t*>(tmx.data()), tmx.size(), cells.data(), attrs.data());
        EXPECT_STREQ(got.reason, c.reason);
        if (c.reason) continue;
        EXPECT_EQ(cells[MAP_SIZE], 3);   // cell (1, 0): tile 3 of the bank's set
        EXPECT_EQ(attrs[MAP_SIZE], c.attrs);
        EXPECT_EQ(attrs[0], 0);
    }
}

// SAVE as NAME.BIN writes NAME.ATR beside it, one byte a cell row by row, read here by a reader of
// the test's own; a map without attributes writes none.
TEST(MapAttrsFiles, BinGetsItsAttributeFileOnlyWhenThereAreAttributes) {
    const std::string save_bin = click(middle(MAP_SAVE_BUTTON), 3) + "key Backspace\nwait 2\nkey Backspace\nwait 2\n"
                                 "key Backspace\nwait 2\nkey B\nwait 2\nkey I\nwait 2\nkey N\nwait 2\nkey Enter\nwait 3\n";
    std::string dir = page_dir();
    ASSERT_EQ(run_editor_in(dir, ATTRS_MAP + save_bin + AWAY).status, 0);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"TILES.ATR", "TILES.BIN", "TILES.PCX"}));
    const std::string atr = read_file(dir + "/TILES.ATR");
    ASSERT_EQ(atr.size(), size_t{512 * 512});
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) EXPECT_EQ(uint8_t(atr[y * 512 + x]), attrs_at(x, y)) << x << "," << y;
    EXPECT_EQ(uint8_t(atr[13 * 512 + 19]), 15);

    dir = page_dir();
    ASSERT_EQ(run_editor_in(dir, std::string(load_page) + open_map + click(page_square(2, 1)) + click(window_cell(0, 0)) +
                                     save_bin + AWAY).status, 0);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"TILES.BIN", "TILES.PCX"}));

    // Saved again without attributes over a map that had them, the old NAME.ATR goes with them
    // (the export would otherwise read it back beside the new cells).
    dir = page_dir();
    ASSERT_EQ(run_editor_in(dir, ATTRS_MAP + save_bin + AWAY).status, 0);
    ASSERT_EQ(run_editor_in(dir, std::string(load_page) + open_map + click(page_square(2, 1)) + click(window_cell(0, 0)) +
                                     save_bin + "key Enter\nwait 3\n" + AWAY).status, 0);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"TILES.BIN", "TILES.PCX"}));
}

TEST(MapAttrsFiles, TheSessionKeepsThem) {
    const std::string dir = page_dir(), kept = make_temp_dir();
    RunResult r = run_editor_in(dir, ATTRS_MAP + "key Esc\nwait 3\nkey F8\nwait 3\n" + AWAY, {"--session-dir", kept});
    ASSERT_EQ(r.status, 0) << r.err;
    const Saved saved = Saved::now();
    r = run_editor_in(make_temp_dir(), "wait 5\nkey F8\nwait 3\n" + AWAY, {"--resume", "--session-dir", kept});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::vector<uint8_t>(cell_attrs, cell_attrs + MAP_SIZE * MAP_SIZE) == saved.attrs);
    EXPECT_TRUE(std::vector<uint16_t>(pattern_map, pattern_map + MAP_SIZE * MAP_SIZE) == saved.cells);
    EXPECT_TRUE(window_pixels() == saved.window);
}

}  // namespace

// With the console's view on, the budget's banks follow every way the map editor writes the
// cells' overrides: placing, erasing, undo and redo, Ctrl+N, a map loaded and its undo. The page
// is in bank 1 alone, so the banks are 1 and those the overrides on the map name.
TEST(MapAttrsFiles, TheConsoleViewsBudgetFollowsTheMapsOverrides) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/TILES.PCX", pcx_page([](int px, int py) { return uint8_t(17 + (px * 7 + py * 13) % 15); }));
    struct Step {
        std::string name, keys;
        int banks;
    } steps[] = {
        {"the page alone", "key Ctrl+T\nwait 2\n", 1},
        {"bank 2 placed", click(page_square(2, 1)) + keys("]", 3, 2) + click(window_cell(0, 0)), 2},
        {"bank 5 placed", click(page_square(3, 0)) + keys("]", 6, 2) + click(window_cell(5, 3)), 3},
        {"saved", click(middle(MAP_SAVE_BUTTON), 3) + "key Enter\nwait 3\n" + AWAY, 3},
        {"bank 2 erased", point_to(window_cell(0, 0)) + "key Space\nwait 60\n" + AWAY, 2},
        {"the erasure undone", "key Ctrl+Z\nwait 3\n", 3},
        {"and redone", "key Ctrl+Y\nwait 3\n", 2},
        {"the map cleared", "key Ctrl+N\nwait 3\n", 1},
        {"the saved map loaded", click(LOAD_BUTTON, 3) + bt::row(0) + bt::LOAD + bt::AWAY, 3},
        {"the load undone", "key Ctrl+Z\nwait 3\n", 1},
    };
    std::string script = std::string(load_page) + open_map;
    for (size_t i = 0; i < std::size(steps); i++)
        script += steps[i].keys + "state " + dir + "/" + std::to_string(i) + ".json\n";
    RunResult r = run_editor_in(dir, script + AWAY, {"--target", "snes"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < std::size(steps); i++) {
        SCOPED_TRACE(steps[i].name);
        const nlohmann::json state = nlohmann::json::parse(read_file(dir + "/" + std::to_string(i) + ".json"));
        EXPECT_EQ(state["budget"]["banks"], steps[i].banks);
    }
}
