// Undo and redo end to end through the headless host: every kind of step, in the main loop and in
// the map editor, against the state before and after it and against the screen a run without the
// step leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/editor_data.h"
#include "files/browser.h"
#include "map/map_test_util.h"
#include "map/map_view.h"
#include "page/zoom_window_check.h"
#include "palette/palette.h"
#include "ui/ants.h"
#include "ui/cursor.h"
#include "ui/overlays.h"
#include "ui/undo.h"

using namespace map_test;

namespace {

const std::string UNDO = "key Ctrl+Z\nwait 3\n";
const std::string REDO = "key Ctrl+Y\nwait 3\n";
const std::string PARK = "mouse 200 420\nwait 3\n";

struct Undo : ::testing::Test {
    static std::string dir;
    static void SetUpTestSuite() { dir = page_dir(); }
    // Runs a script in the directory with the test picture; the data and screen it leaves.
    static Data run_data(const std::string& script, std::vector<uint8_t>* screen = nullptr) {
        RunResult r = run_editor_in(dir, script + PARK);
        EXPECT_EQ(r.status, 0) << r.err;
        if (screen) *screen = shown_screen();
        return data_now();
    }
};
std::string Undo::dir;

std::string drag(const std::vector<std::string>& points) {
    std::string s = "mouse " + points[0] + "\ndown left\nwait 2\n";
    for (size_t i = 1; i < points.size(); i++) s += "mouse " + points[i] + "\nwait 2\n";
    return s + "up left\nwait 3\n";
}

const std::string FILL_MODE = click_toolbar(11);
// The first right press ends the placing, the second the COPY mode.
const std::string COPY_END = "click right 200 300\nwait 3\nclick right 200 300\nwait 3\n";
const std::string PICK_PATTERN = click(page_square(2, 1)) + "wait 2\n";

struct StepCase {
    const char* name;
    std::string setup, step;
};

// Each step, undone with one Ctrl+Z and made again with one Ctrl+Y.
TEST_F(Undo, EveryKindOfStepIsTakenBackAndMadeAgainWhole) {
    const std::string loaded = std::string(load_page);
    const std::string map_open = loaded + open_map + PICK_PATTERN;
    const StepCase cases[] = {
        {"pen stroke", loaded, drag({"30 40", "70 40", "110 80", "150 80"})},
        {"fill of the whole page", script_start + FILL_MODE, click(30, 40, 1)},
        {"scroll up (F1)", loaded, keys("F1")},
        {"mirror from the toolbar", loaded, click_toolbar(4)},
        {"rotate from the toolbar", loaded, click_toolbar(6)},
        {"line tool session of two segments", loaded,
         "key Del\nwait 3\n" + click_page(10, 10) + "mouse 435 30\nwait 3\n" + click(435, 30, 1) +
             "mouse 435 100\nwait 3\n" + click(435, 100, 1) + "click right 435 100\nwait 3\n"},
        {"RGB step", script_start, click(at(RGB_STEPS, 1, 8), 1)},
        {"slider drag", script_start, drag({"360 320", "360 310", "360 300", "372 305"})},
        {"greyscale", script_start, click(at(GREYSCALE_BUTTON, 4, 7), 1)},
        {"picture load", script_start, loaded},
        {"place stroke in the map", map_open, drag({window_cell(0, 0), window_cell(3, 0), window_cell(3, 2)})},
        {"erase in the map", map_open + click(window_cell(1, 1)) + "wait 2\n",
         point_to(window_cell(1, 1)) + "key Space\nwait 3\n"},
        // COPY drops the held pattern, so nothing is held to begin with.
        {"map paste", loaded + open_map,
         click(COPY_BUTTON) + "wait 2\n" + click(page_square(0, 0)) + point_to(page_square(2, 1)) +
             click(page_square(2, 1)) + point_to(window_cell(4, 4)) + click(window_cell(4, 4)) +
             COPY_END},
        {"map place undone in the main loop", loaded,
         open_map + PICK_PATTERN + click(window_cell(5, 5)) + "key Esc\nwait 3\n"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> screen_before, screen_after, screen;
        Data before = run_data(c.setup);
        const size_t steps = undo_count;
        Data after = run_data(c.setup + c.step);
        ASSERT_FALSE(after == before) << "the step changes nothing";
        run_data(c.setup + without_commands(c.step + UNDO), &screen_before);
        run_data(c.setup + c.step + without_commands(UNDO + REDO), &screen_after);

        Data undone = run_data(c.setup + c.step + UNDO, &screen);
        EXPECT_TRUE(undone == before) << "differs in" << differences(undone, before);
        EXPECT_EQ(undo_count, steps);
        EXPECT_EQ(redo_count, 1u);
        EXPECT_TRUE(screen == screen_before) << "the screen after Ctrl+Z";
        EXPECT_EQ(std::memcmp(color_table, palette, 768), 0) << "the palette is not uploaded";

        Data redone = run_data(c.setup + c.step + UNDO + REDO, &screen);
        EXPECT_TRUE(redone == after) << "differs in" << differences(redone, after);
        EXPECT_EQ(undo_count, steps + 1);
        EXPECT_EQ(redo_count, 0u);
        EXPECT_TRUE(screen == screen_after) << "the screen after Ctrl+Y";
    }
}

// Every stamp of block copy is a step; so is every map paste within one COPY session.
TEST_F(Undo, EachStampAndEachPasteIsAStepOfItsOwn) {
    const std::string stamp_start = std::string(load_page) + click_toolbar(10) + click_page(5, 5) +
                                    "mouse 400 45\nwait 3\n" + click(400, 45, 1);
    const std::string stamp1 = "mouse 500 150\nwait 3\n" + click(500, 150, 1);
    const std::string stamp2 = "mouse 550 200\nwait 3\n" + click(550, 200, 1);
    const std::string stamp_end = "click right 550 200\nwait 3\n";

    const std::string paste_start = std::string(load_page) + open_map + click(COPY_BUTTON) + "wait 2\n" +
                                    click(page_square(0, 0)) + point_to(page_square(1, 1)) +
                                    click(page_square(1, 1));
    const std::string paste1 = point_to(window_cell(4, 4)) + click(window_cell(4, 4));
    const std::string paste2 = point_to(window_cell(10, 2)) + click(window_cell(10, 2));
    const std::string paste_end = COPY_END;

    struct { const char* name; std::string start, first, second, end; } cases[] = {
        {"block copy stamps", stamp_start, stamp1, stamp2, stamp_end},
        {"map pastes", paste_start, paste1, paste2, paste_end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data one = run_data(c.start + c.first + c.end);
        Data two = run_data(c.start + c.first + c.second + c.end);
        ASSERT_FALSE(one == two);
        Data undone = run_data(c.start + c.first + c.second + c.end + UNDO);
        EXPECT_TRUE(undone == one) << "differs in" << differences(undone, one);
        EXPECT_EQ(redo_count, 1u);
    }
}

// Space held down over the map erases a stroke: repeats that follow each other closely are one
// step, a pause longer than a key's repeat delay starts the next.
TEST_F(Undo, ErasureRepeatsAreOneStrokeAndAPauseEndsIt) {
    const std::string placed = std::string(load_page) + open_map + PICK_PATTERN +
                               drag({window_cell(0, 0), window_cell(1, 0), window_cell(2, 0)});
    auto erase = [](int gap) {
        std::string s;
        for (int c = 0; c < 3; c++)
            s += "mouse " + window_cell(c, 0) + "\nkey Space\nwait " + std::to_string(gap) + "\n";
        return s;
    };
    struct { const char* name; int gap; int cells_back; } cases[] = {
        {"repeats 3 frames apart", 3, 3},
        {"presses a second apart", 60, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_data(placed + erase(c.gap));
        ASSERT_EQ(map_at(0, 0) | map_at(1, 0) | map_at(2, 0), 0);
        run_data(placed + erase(c.gap) + UNDO);
        int back = (map_at(0, 0) != 0) + (map_at(1, 0) != 0) + (map_at(2, 0) != 0);
        EXPECT_EQ(back, c.cells_back);
        EXPECT_NE(map_at(2, 0), 0);   // the last erasure is always in the step undone
    }
}

// An undo or redo in the map editor that changes the page changes the pattern the cursor carries:
// the cursor and a cell placed with it show the page as it now is, as the map window does.
TEST_F(Undo, TheCarriedPatternShowsThePageAfterUndoAndRedo) {
    const std::string holding = std::string(load_page) + open_map + PICK_PATTERN;
    const std::string place = click(window_cell(5, 5)) + "wait 2\n";
    for (const std::string& keys : {UNDO, UNDO + REDO}) {
        SCOPED_TRACE(keys);
        run_data(holding + keys + place);
        ASSERT_EQ(held_pattern, 18);
        const int px = page_x + 32, py = page_y + 16;   // page square (2, 1): pattern 18
        const int cx = map_win_x + 5 * map_cell, cy = map_win_y + 5 * map_cell;
        for (int r = 0; r < map_cell; r++)
            for (int c = 0; c < map_cell; c++) {
                ASSERT_EQ(held_image[4 + r * map_cell + c], pixel(px + c, py + r)) << c << "," << r;
                ASSERT_EQ(pixel(cx + c, cy + r), pixel(px + c, py + r)) << c << "," << r;
            }
    }
}

// After undos a new step drops what could have been made again; the step before stays.
TEST_F(Undo, NewStepDropsTheRedoSteps) {
    const std::string loaded = std::string(load_page);
    const std::string a = keys("F1"), b = click_toolbar(4);
    Data only_b = run_data(loaded + UNDO + b);   // the load undone, then b on the start page
    Data after_b = run_data(loaded + a + UNDO + b);
    EXPECT_EQ(redo_count, 0u);
    EXPECT_EQ(undo_count, 2u);   // the load and b
    Data redo_refused = run_data(loaded + a + UNDO + b + REDO);
    EXPECT_TRUE(redo_refused == after_b) << "differs in" << differences(redo_refused, after_b);
    Data back = run_data(loaded + a + UNDO + b + UNDO + UNDO);
    Data start = run_data(script_start);
    EXPECT_TRUE(back == start) << "differs in" << differences(back, start);
    EXPECT_FALSE(only_b == after_b);   // b acted on the loaded page there
}

// What is not data is not a step: view, zoom, colour picks, scrolls and the map's scroll position.
TEST_F(Undo, ViewZoomColourAndScrollAreNoSteps) {
    const std::string moves = std::string(load_page) + keys("Tab") + keys("Right", 3) + click_page(100, 100) +
                              click(420, 300, 1) + open_map + keys("Down", 2) + "key Esc\nwait 3\n";
    run_data(moves);
    EXPECT_EQ(undo_count, 1u);   // the load alone
    run_data(moves + UNDO + UNDO);
    EXPECT_EQ(view_x, 100 - 7);   // the view is where it was put: undo did not move it
    EXPECT_EQ(zoom_level, 1);
    EXPECT_EQ(ediy, 2);
}

// The page as a step sees it: the view frame and the cursor drawn on it are not part of it.
TEST_F(Undo, PageReadLeavesOutTheCursorAndTheFrames) {
    run_editor_in(dir, std::string(load_page) + click_page(120, 120) + "mouse 500 140\nwait 3\n");
    ASSERT_TRUE(ants_active && cursor_up);
    std::vector<uint8_t> read(256 * 256);
    page_read(read.data());
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) ASSERT_EQ(read[py * 256 + px], page_colour(px, py)) << px << "," << py;
}

}  // namespace
