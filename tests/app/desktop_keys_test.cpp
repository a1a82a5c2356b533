// The keys a desktop user expects, end to end through the headless host: Ctrl+Shift+Z redoes,
// Ctrl+Q quits where Alt+X does, Enter is LOAD in the load dialogs and goes no further, F11
// turns full screen, and the window's title names the file and marks unsaved work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor_data.h"
#include "files/browser.h"
#include "files/pcx_fixtures.h"
#include "map/map_test_util.h"
#include "map/map_view.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/headless_host.h"
#include "platform/services.h"
#include "ui/undo.h"

using namespace map_test;

namespace {

const std::string PARK = "mouse 200 420\nwait 3\n";
const std::string STROKE = "mouse 30 40\ndown left\nwait 2\nmouse 70 40\nwait 2\nup left\nwait 3\n";
const std::string PLACE = click(page_square(2, 1)) + "wait 2\n" + click(window_cell(3, 3)) + "wait 3\n";

// The zoom window's pixels, where the bank check marks a cell (the view frame's ants on the page
// move with the frames, which differ between runs).
std::vector<uint8_t> zoom_window() {
    std::vector<uint8_t> shown;
    for (int y = 19; y <= 340; y++) shown.insert(shown.end(), surface + y * SURFACE_W + 7, surface + y * SURFACE_W + 329);
    return shown;
}

struct DesktopKeys : ::testing::Test {
    static std::string dir;
    static void SetUpTestSuite() { dir = page_dir(); }
    static RunResult run(const std::string& script) { return run_editor_in(dir, script + PARK); }
};
std::string DesktopKeys::dir;

}  // namespace

// Ctrl+Shift+Z makes again what Ctrl+Z took back, in the main loop and in the map editor, as
// Ctrl+Y does.
TEST_F(DesktopKeys, CtrlShiftZRedoes) {
    struct { const char* name; std::string setup, step; } cases[] = {
        {"pen stroke", load_page, STROKE},
        {"map place", std::string(load_page) + open_map, PLACE},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.setup + c.step).status, 0);
        Data after = data_now();
        ASSERT_EQ(run(c.setup + c.step + "key Ctrl+Z\nwait 3\n").status, 0);
        ASSERT_FALSE(data_now() == after) << "Ctrl+Z took nothing back";
        ASSERT_EQ(run(c.setup + c.step + "key Ctrl+Z\nwait 3\nkey Ctrl+Shift+Z\nwait 3\n").status, 0);
        EXPECT_TRUE(data_now() == after) << "differs in" << differences(data_now(), after);
        EXPECT_EQ(redo_count, 0u);
    }
}

// Ctrl+Q ends the editor from the main loop, as Alt+X; in the map editor, where Alt+X does
// nothing, neither does it.
TEST_F(DesktopKeys, CtrlQQuitsWhereAltXDoes) {
    for (const char* quit : {"Alt+X", "Ctrl+Q"}) {
        SCOPED_TRACE(quit);
        RunResult r = run_editor("wait 3\nkey " + std::string(quit) + "\nwait 3\nkey Tab\nwait 3\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "vga card no : 0");
        EXPECT_EQ(zoom_level, 0) << "the Tab after the quit was read";
        r = run_editor(std::string(open_map) + "key " + quit + "\nwait 3\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(map_open, 1) << "the map editor closed";
    }
}

// Enter loads the selected entry as LOAD does, and the main loop never sees it: at zoom level 0
// an Enter there would mark the first cell of mixed colour banks on the screen.
TEST_F(DesktopKeys, EnterIsLoadInTheLoadDialogs) {
    const std::string pick = "wait 10\nkey Alt+L\nwait 5\n" + click(at(dialog_row(0), 10, 4), 2);
    ASSERT_EQ(run(pick + click(at(DIALOG_ACTION, 10, 4), 5)).status, 0);
    const std::vector<uint8_t> by_click = zoom_window();
    const Data loaded = data_now();
    ASSERT_EQ(file_name, "TILES");
    ASSERT_EQ(run(pick + click(at(DIALOG_ACTION, 10, 4), 5) + "key Enter\nwait 3\n").status, 0);
    ASSERT_NE(zoom_window(), by_click) << "Enter in the main loop should mark a cell here";

    ASSERT_EQ(run(pick + "key Enter\nwait 5\n").status, 0);
    EXPECT_TRUE(data_now() == loaded) << differences(data_now(), loaded);
    EXPECT_EQ(zoom_window(), by_click);

    // Nothing selected: Enter does nothing, and the dialog stays open for the Esc.
    ASSERT_EQ(run("wait 10\nkey Alt+L\nwait 5\nkey Enter\nwait 3\nkey Esc\nwait 3\nkey Tab\nwait 3\n").status, 0);
    EXPECT_EQ(file_name, "NONAME");
    EXPECT_EQ(zoom_level, 1);

    // Ctrl+O's dialog, and LOAD's in the map editor with a map saved here first.
    ASSERT_EQ(run("wait 10\nkey Ctrl+O\nwait 5\nkey T\nwait 2\nkey Enter\nwait 5\n").status, 0);
    EXPECT_EQ(file_name, "TILES");
    write_file(dir + "/M.TMX", R"(<?xml version="1.0"?><map version="1.10" orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16"><tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="256" columns="16"><image source="TILES.PCX" width="256" height="256"/></tileset><layer id="1" name="l" width="2" height="1"><data encoding="csv">0,7</data></layer></map>)");
    ASSERT_EQ(run(std::string(open_map) + click("290 303") + "wait 5\nkey M\nwait 2\nkey Enter\nwait 5\n").status, 0);
    EXPECT_EQ(map_at(1, 0), 6);
    EXPECT_EQ(map_open, 1);
    EXPECT_EQ(file_name, "TILES");
}

// F11 turns full screen on and off, from any loop, and is no key of theirs.
TEST_F(DesktopKeys, F11TurnsFullScreen) {
    ASSERT_EQ(run_editor("wait 3\nkey F11\nwait 3\n").status, 0);
    EXPECT_TRUE(headless_full_screen());
    ASSERT_EQ(run_editor("wait 3\nkey F11\nwait 3\n" + std::string(open_map) + "key F11\nwait 3\n").status, 0);
    EXPECT_FALSE(headless_full_screen());
    ASSERT_EQ(run_editor("wait 3\nkey F11\nwait 3\n", {"--fullscreen"}).status, 0);
    EXPECT_FALSE(headless_full_screen());
}

// The title names the page's file; a "*" before it marks work the files do not hold, which a
// save, a load, or undoing back to the saved state clears.
TEST_F(DesktopKeys, TheTitleMarksUnsavedWork) {
    // The test page's colours 240..255 are not the editor's, so Ctrl+S asks: SAVE, then REPLACE.
    const std::string save = "key Ctrl+S\nwait 5\nkey Enter\nwait 5\nkey Enter\nwait 5\n";
    struct { const char* name; std::string script; const char* title; } cases[] = {
        {"start", "wait 3\n", "NONAME.PCX - Veldine [GBA]"},
        {"loaded", load_page, "TILES.PCX - Veldine [GBA]"},
        {"drawn on", std::string(load_page) + STROKE, "*TILES.PCX - Veldine [GBA]"},
        {"undone", std::string(load_page) + STROKE + "key Ctrl+Z\nwait 3\n", "TILES.PCX - Veldine [GBA]"},
        {"redone", std::string(load_page) + STROKE + "key Ctrl+Z\nwait 3\nkey Ctrl+Y\nwait 3\n", "*TILES.PCX - Veldine [GBA]"},
        {"saved", std::string(load_page) + STROKE + save, "TILES.PCX - Veldine [GBA]"},
        {"undone past the save", std::string(load_page) + STROKE + save + "key Ctrl+Z\nwait 3\n", "*TILES.PCX - Veldine [GBA]"},
        {"map changed", std::string(load_page) + open_map + PLACE, "*TILES.PCX - Veldine [GBA]"},
    };
    for (auto& c : cases) {
        // A file the page holds exactly, which Ctrl+S writes without asking.
        write_file(dir + "/TILES.PCX", as_written_here(page_pcx()));
        ASSERT_EQ(run(c.script).status, 0) << c.name;
        EXPECT_EQ(window_title(), c.title) << c.name;
    }
}

// Ctrl+N: in the main loop a new page (every pixel 0, the start-up colours, no file) and the map
// left alone; in the map editor an empty map and the page left alone. Each is one step, marked in
// the title, that Ctrl+Z takes back whole.
TEST_F(DesktopKeys, CtrlNStartsANewPageOrEmptiesTheMap) {
    ASSERT_EQ(run("wait 3\n").status, 0);
    const Data fresh = data_now();
    const std::vector<uint8_t> fresh_zoom = zoom_window();
    const std::string placed = std::string(load_page) + open_map + PLACE + "key Esc\nwait 3\n";
    ASSERT_EQ(run(placed + STROKE).status, 0);
    const Data drawn = data_now();
    ASSERT_NE(drawn.map, fresh.map);

    ASSERT_EQ(run(placed + STROKE + "key Ctrl+N\nwait 3\n").status, 0);
    Data now = data_now();
    EXPECT_EQ(now.page, fresh.page);
    EXPECT_EQ(now.colours, fresh.colours);
    EXPECT_TRUE(now.file == fresh.file) << differences(now, fresh);
    EXPECT_EQ(now.map, drawn.map);
    EXPECT_EQ(zoom_window(), fresh_zoom);
    EXPECT_EQ(window_title(), "*NONAME.PCX - Veldine [GBA]");
    ASSERT_EQ(run(placed + STROKE + "key Ctrl+N\nwait 3\nkey Ctrl+Z\nwait 3\n").status, 0);
    EXPECT_TRUE(data_now() == drawn) << differences(data_now(), drawn);

    const std::string in_map = std::string(load_page) + open_map + PLACE;
    ASSERT_EQ(run(in_map).status, 0);
    const Data with_cell = data_now();
    ASSERT_EQ(run(in_map + "key Ctrl+N\nwait 3\n").status, 0);
    now = data_now();
    EXPECT_EQ(now.map, fresh.map);
    EXPECT_EQ(now.page, with_cell.page);
    EXPECT_TRUE(now.file == with_cell.file);
    EXPECT_TRUE(square_is_empty_cell(MAP_WINDOW.x + 48, MAP_WINDOW.y + 48)) << "window cell (3, 3) still shows its pattern";
    EXPECT_EQ(map_open, 1);
    EXPECT_EQ(window_title(), "*TILES.PCX - Veldine [GBA]");
    ASSERT_EQ(run(in_map + "key Ctrl+N\nwait 3\nkey Ctrl+Z\nwait 3\n").status, 0);
    EXPECT_TRUE(data_now() == with_cell) << differences(data_now(), with_cell);
}
