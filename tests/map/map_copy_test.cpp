// The write of a map block copy: the values a page block gives and the order in which a map
// block is read and written.
#include <gtest/gtest.h>

#include "files/browser_support.h"
#include "map/map_copy.h"
#include "map/map_test_util.h"
#include "map/map_view.h"
#include "ui/ants.h"
#include "ui/colors.h"
#include "ui/geometry.h"

using namespace map_test;
namespace bt = browser_test;

namespace {

struct CopyPaste : ::testing::Test {
    void SetUp() override {
        reset_all();
        paint_page();
        map_screen();
    }
    // The block (cols x rows cells) goes to window cell (c, r).
    static void paste_at(int c, int r, int cols, int rows) {
        map_block.copy_dx = int16_t(16 * cols - 1);
        map_block.copy_dy = int16_t(16 * rows - 1);
        map_block.paste_x = int16_t(8 + 16 * c);
        map_block.paste_y = int16_t(38 + 16 * r);
        copy_paste();
        // The destination frame is back up over the pasted cells: take it down to look at them.
        ants_restore(map_block.paste_x, map_block.paste_y, map_block.paste_x + map_block.copy_dx,
                     map_block.paste_y + map_block.copy_dy);
    }
};

TEST_F(CopyPaste, PageBlockGivesConsecutivePatternNumbers) {
    map_block.copy_source = 1;
    map_block.copy_x = page_x;
    map_block.copy_y = page_y;
    paste_at(0, 0, 3, 2);
    EXPECT_EQ(map_at(0, 0), 0);
    EXPECT_EQ(map_at(1, 0), 1);
    EXPECT_EQ(map_at(2, 0), 2);
    EXPECT_EQ(map_at(0, 1), 16);
    EXPECT_EQ(map_at(1, 1), 17);
    EXPECT_EQ(map_at(2, 1), 18);
    EXPECT_TRUE(square_shows(8 + 16, 38 + 16, 16, 16));
    EXPECT_TRUE(square_is_empty_cell(8, 38));
}

TEST_F(CopyPaste, PageBlockBelowThePageGivesNumbersFrom256) {
    // Rows 4 to 17, the last two below the page, pasted at the scroll position.
    map_block.copy_source = 1;
    map_block.copy_x = page_x + 32;
    map_block.copy_y = page_y + 64;
    edix = 100;
    ediy = 50;
    paste_at(1, 0, 2, 14);
    EXPECT_EQ(map_at(101, 50), 4 * 16 + 2);
    EXPECT_EQ(map_at(102, 61), 15 * 16 + 3);
    EXPECT_EQ(map_at(101, 62), 256 + 2);
    EXPECT_EQ(map_at(102, 63), 272 + 3);
    EXPECT_TRUE(square_shows(8 + 16, 38 + 16 * 12, 32, 0));   // shown as page row 0
    EXPECT_TRUE(square_shows(8 + 32, 38 + 16 * 13, 48, 16));  // and row 1
}

TEST_F(CopyPaste, OverlappingMapBlockReadsCellsItHasWritten) {
    // A block of map columns 4..6, rows 0..2; cell (4 + i, j) holds 100 + 10i + j, with a
    // reserved bit on one cell, which the copy carries unchanged.
    struct Case {
        const char* name;
        int dest_col, dest_row;
        uint16_t want[8][4];   // map columns 0..7, rows 0..3 after the paste
    } cases[] = {
        {"one column right: the old column 4 repeats", 5, 0,
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
          {100, 101, 0x2066, 0}, {100, 101, 0x2066, 0}, {100, 101, 0x2066, 0}, {100, 101, 0x2066, 0}}},
        {"one column left: copied exactly", 3, 0,
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {100, 101, 0x2066, 0},
          {110, 111, 112, 0}, {120, 121, 122, 0}, {120, 121, 122, 0}, {0, 0, 0, 0}}},
        {"one row down: the old row 0 repeats", 4, 1,
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
          {100, 100, 100, 100}, {110, 110, 110, 110}, {120, 120, 120, 120}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int x = 0; x < 8; x++)
            for (int y = 0; y < 4; y++) map_at(x, y) = 0;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) map_at(4 + i, j) = uint16_t(100 + 10 * i + j);
        map_at(4, 2) = 0x2066;
        map_block.copy_source = 2;
        map_block.copy_col = 4;
        map_block.copy_row = 0;
        paste_at(c.dest_col, c.dest_row, 3, 3);
        for (int x = 0; x < 8; x++)
            for (int y = 0; y < 4; y++) EXPECT_EQ(map_at(x, y), c.want[x][y]) << "cell " << x << "," << y;
    }
}

}  // namespace

// Map block copy end to end: COPY, a selection on the page or in the map window, the destination
// frame and its pastes, and the ends of each phase.
namespace {

struct MapCopy : ::testing::Test {
    static std::string dir;
    static void SetUpTestSuite() { dir = page_dir(); }
    RunResult run(const std::string& script) { return run_editor_in(dir, script); }
    static std::string start() { return std::string(load_page) + open_map; }
    static int highlighted() {   // pixels of the COPY caption's box in the highlight colour
        int n = 0;
        for (int y = MAP_COPY_HIGHLIGHT.y; y <= MAP_COPY_HIGHLIGHT.y2(); y++)
            for (int x = MAP_COPY_HIGHLIGHT.x; x <= MAP_COPY_HIGHLIGHT.x2(); x++) n += pixel(x, y) == UI_GREEN;
        return n;
    }
};
std::string MapCopy::dir;

const std::string copy_button = COPY_BUTTON;

TEST_F(MapCopy, PageBlockPastedAtTheWindowsCorner) {
    RunResult r = run(start() + click(page_square(5, 5)) + click(copy_button) + click(page_square(0, 0)) +
                      point_to(page_square(2, 1)) + click(page_square(2, 1)) + point_to(window_cell(0, 0)) +
                      click(window_cell(0, 0)) + "key Esc\nwait 2\nkey Esc\nwait 2\n" +
                      click(window_cell(10, 10)) + "mouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    struct Cell { int x, y; uint16_t v; } cells[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 1, 16}, {1, 1, 17}, {2, 1, 18}, {10, 10, 0}};
    for (const Cell& c : cells) EXPECT_EQ(map_at(c.x, c.y), c.v) << c.x << "," << c.y;
    EXPECT_TRUE(square_is_empty_cell(8, 38));
    EXPECT_TRUE(square_shows(8 + 32, 38 + 16, 32, 16));
    EXPECT_EQ(held_pattern, 0);   // dropped by COPY: the press at (10, 10) placed nothing
    EXPECT_EQ(ants_active, 0);
    EXPECT_EQ(highlighted(), 0);
    EXPECT_TRUE(text_at(280, 274, "COPY"));
}

TEST_F(MapCopy, PageSelectionRunsBelowThePageUpTo14Rows) {
    // Started on page row 4, dragged to the bottom of the screen: rows 4 to 17, two columns.
    std::string select = start() + click(copy_button) + click(page_square(2, 4)) + point_to("431 470");
    ASSERT_EQ(run(select).status, 0);
    EXPECT_EQ(map_block.copy_x, page_x + 32);
    EXPECT_EQ(map_block.copy_y, page_y + 64);
    EXPECT_EQ(map_block.copy_dx, 31);
    EXPECT_EQ(map_block.copy_dy, 223);
    EXPECT_EQ(ants_active, 1);
    EXPECT_EQ(ants_y2, 84 + 223);
    EXPECT_GT(highlighted(), 0);

    // Confirmed by a press anywhere on the page, pasted at the window's corner.
    RunResult r = run(select + click("431 200") + point_to(window_cell(0, 0)) + click(window_cell(0, 0)) +
                      "key Esc\nwait 2\nkey Esc\nwait 2\nmouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (int j = 0; j < 14; j++) {
        EXPECT_EQ(map_at(0, j), (4 + j) * 16 + 2) << j;
        EXPECT_EQ(map_at(1, j), (4 + j) * 16 + 3) << j;
    }
    EXPECT_EQ(map_at(0, 12), 256 + 2);
    EXPECT_EQ(map_at(1, 13), 272 + 3);
    EXPECT_EQ(map_at(2, 0), 0);
    EXPECT_TRUE(square_shows(8, 38 + 16 * 12, 32, 0));        // shown as page row 0
    EXPECT_TRUE(square_shows(8 + 16, 38 + 16 * 13, 48, 16));  // and row 1
}

TEST_F(MapCopy, MapBlockAndTheDestinationFramesClamps) {
    std::string fill = start();
    const int picks[][4] = {{7, 0, 0, 0}, {8, 0, 1, 0}, {9, 0, 2, 0}, {7, 1, 0, 1}};   // page square -> window cell
    for (const auto& p : picks) fill += click(page_square(p[0], p[1])) + click(window_cell(p[2], p[3]));
    std::string select = fill + click(copy_button) + click(window_cell(0, 0)) + point_to(window_cell(2, 1)) +
                         click(window_cell(2, 1)) + point_to("320 250");
    ASSERT_EQ(run(select).status, 0);
    EXPECT_EQ(map_block.copy_col, 0);
    EXPECT_EQ(map_block.copy_row, 0);
    EXPECT_EQ(map_block.copy_dx, 47);
    EXPECT_EQ(map_block.copy_dy, 31);
    EXPECT_EQ(map_block.paste_x, 8 + 16 * 17);   // the frame touches the window's right edge
    EXPECT_EQ(map_block.paste_y, 38 + 16 * 12);  // and its bottom edge
    EXPECT_EQ(ants_x2, 327);
    EXPECT_EQ(ants_y2, 261);

    RunResult r = run(select + click("320 250") + "key Esc\nwait 2\nkey Esc\nwait 2\nmouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    struct Cell { int x, y; uint16_t v; } cells[] = {
        {17, 12, 7}, {18, 12, 8}, {19, 12, 9}, {17, 13, 23}, {18, 13, 0}, {19, 13, 0},
        {0, 0, 7}, {1, 0, 8}, {2, 0, 9}, {0, 1, 23}};
    for (const Cell& c : cells) EXPECT_EQ(map_at(c.x, c.y), c.v) << c.x << "," << c.y;
    EXPECT_TRUE(square_shows(8 + 16 * 19, 38 + 16 * 12, 144, 0));
}

TEST_F(MapCopy, MapSelectionStopsAtTheWindowsEdges) {
    ASSERT_EQ(run(start() + click(copy_button) + click(window_cell(17, 11)) + point_to("500 400")).status, 0);
    EXPECT_EQ(map_block.copy_x, 8 + 16 * 17);
    EXPECT_EQ(map_block.copy_y, 38 + 16 * 11);
    EXPECT_EQ(map_block.copy_dx, 327 - map_block.copy_x);
    EXPECT_EQ(map_block.copy_dy, 261 - map_block.copy_y);
    ASSERT_EQ(run(start() + click(copy_button) + click(window_cell(17, 11)) + point_to(window_cell(2, 2))).status, 0);
    EXPECT_EQ(map_block.copy_dx, 15);   // left of and above the start cell: one cell
    EXPECT_EQ(map_block.copy_dy, 15);
}

TEST_F(MapCopy, ScrollingWhilePlacingKeepsTheFrameOnTheSameWindowCells) {
    RunResult r = run(start() + click(copy_button) + click(page_square(3, 0)) + click(page_square(3, 0)) +
                      point_to(window_cell(4, 4)) + click(window_cell(4, 4)) + "key Right\nkey Right\nkey Right\n"
                      "key Down\nkey Down\nwait 8\n" + click(window_cell(4, 4)));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(edix, 3);
    EXPECT_EQ(ediy, 2);
    EXPECT_EQ(map_at(4, 4), 3);
    EXPECT_EQ(map_at(7, 6), 3);
    EXPECT_EQ(map_block.paste_x, 8 + 64);
    EXPECT_EQ(ants_x1, 8 + 64);
    EXPECT_EQ(ants_y1, 38 + 64);
    EXPECT_TRUE(square_shows(8 + 16, 38 + 32, 48, 0));   // the first paste, scrolled
}

TEST_F(MapCopy, EscEndsAPhaseThenTheModeAndTheRightButtonEndsBoth) {
    std::string selecting = start() + click(copy_button) + click(page_square(0, 0)) + point_to(page_square(1, 1));
    std::string after_esc = selecting + "key Esc\nwait 2\n";
    ASSERT_EQ(run(after_esc).status, 0);
    EXPECT_EQ(ants_active, 0);
    EXPECT_GT(highlighted(), 0);   // the mode goes on, and shows it
    // Still in COPY mode: a press on the page starts a new selection rather than a pick.
    ASSERT_EQ(run(after_esc + click(page_square(2, 2))).status, 0);
    EXPECT_EQ(ants_active, 1);
    EXPECT_EQ(map_block.copy_x, page_x + 32);
    EXPECT_EQ(held_pattern, 0);
    // The second Esc ends the mode: the next page press picks.
    ASSERT_EQ(run(after_esc + "key Esc\nwait 2\n" + click(page_square(5, 5))).status, 0);
    EXPECT_EQ(held_pattern, 85);

    // The right button ends the placing phase and the mode at once, and the press that ended
    // them does not pick from the map.
    std::string placed = dir + "/placed.json";
    RunResult r = run(start() + click(page_square(6, 0)) + click(window_cell(0, 0)) + click(copy_button) +
                      click(page_square(1, 0)) + click(page_square(1, 0)) + point_to(window_cell(3, 3)) +
                      "mouse " + window_cell(0, 0) + "\ndown right\nwait 3\nstate " + placed + "\nup right\nwait 2\n" +
                      click(page_square(5, 5)) + "mouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state_number(placed, "held_pattern"), 0);
    EXPECT_EQ(held_pattern, 85);
    EXPECT_EQ(ants_active, 0);
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(map_at(0, 0), 6);
}

// A right click ends COPY mode from any phase, however quick (the button is up again before the
// waiting loop polls), so SAVE opens its dialog at once; after an Esc the mode waits for a new
// selection, its highlight on, and SAVE does nothing.
TEST_F(MapCopy, AQuickRightClickEndsCopyModeFromEveryPhase) {
    struct Phase { const char* name; std::string input; };
    const Phase phases[] = {
        {"waiting", click(copy_button)},
        {"selecting on the page", click(copy_button) + click(page_square(0, 0)) + point_to(page_square(1, 1))},
        {"selecting in the map", click(copy_button) + click(window_cell(0, 0)) + point_to(window_cell(2, 1))},
        {"placing, after a paste", click(copy_button) + click(page_square(1, 0)) + click(page_square(1, 0)) +
                                       point_to(window_cell(3, 3)) + click(window_cell(3, 3))},
    };
    for (const Phase& p : phases)
        for (bool esc : {false, true}) {
            if (esc && p.name == phases[0].name) continue;   // Esc while waiting ends the mode, as before
            SCOPED_TRACE(std::string(p.name) + (esc ? ", Esc" : ", right click"));
            const std::string end = esc ? std::string("key Esc\nwait 2\n") : right_click(window_cell(5, 5), 1);
            RunResult r = run(start() + p.input + end + click(SAVE_BUTTON, 3));
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(ants_active, 0);
            EXPECT_EQ(bt::dialog_open(), !esc);
            EXPECT_EQ(highlighted() > 0, esc);
            EXPECT_EQ(map_at(5, 5), 0);   // the right click picked nothing
        }
}

TEST_F(MapCopy, TheHeldPatternIsGoneEvenWhenTheModeIsLeftAtOnce) {
    RunResult r = run(start() + click(page_square(5, 5)) + "mouse 200 300\nwait 2\n" + click(copy_button) +
                      "key Esc\nwait 2\n" + click(window_cell(1, 1)) + "mouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(held_pattern, 0);
    EXPECT_EQ(map_at(1, 1), 0);
    EXPECT_TRUE(square_is_empty_cell(8 + 16, 38 + 16));
    EXPECT_NE(pixel(196, 296), page_colour(80, 80));   // no image at the cursor
    EXPECT_EQ(highlighted(), 0);
}

}  // namespace
