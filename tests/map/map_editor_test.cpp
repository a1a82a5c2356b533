// The map editor end to end through the headless host: opening and leaving, picking, placing,
// dragging, erasing, scrolling and the cursor carrying the held pattern.
#include <gtest/gtest.h>

#include <algorithm>

#include "map/map_test_util.h"
#include "map/map_view.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "support/text_check.h"
#include "ui/colors.h"

using namespace map_test;

namespace {

struct MapEditor : ::testing::Test {
    static std::string dir;
    static void SetUpTestSuite() { dir = page_dir(); }
    RunResult run(const std::string& script) { return run_editor_in(dir, script); }
    static bool page_intact() {
        for (int py = 0; py < 256; py++)
            for (int px = 0; px < 256; px++)
                if (page_pixel(px, py) != page_colour(px, py)) return false;
        return true;
    }
    static int map_cells_set() {
        int n = 0;
        for (uint16_t v : pattern_map) n += v != 0;
        return n;
    }
};
std::string MapEditor::dir;

// Keys are queued 16 deep and read one per pass: send them in small batches.
std::string keys_batched(const char* name, int count) {
    std::string s;
    for (int i = 0; i < count; i++) {
        s += std::string("key ") + name + "\n";
        if (i % 8 == 7 || i == count - 1) s += "wait 10\n";
    }
    return s;
}

TEST_F(MapEditor, OpeningShowsTheMapScreenWithNothingHeld) {
    RunResult r = run(std::string(load_page) + open_map + click(window_cell(3, 3)) + point_to(window_cell(19, 13)) +
                      "mouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(page_intact());
    EXPECT_EQ(held_pattern, 0);
    EXPECT_EQ(map_cells_set(), 0);   // a left press with nothing held places nothing
    for (int row = 0; row < 14; row++)
        for (int col = 0; col < 20; col++)
            ASSERT_TRUE(square_is_empty_cell(8 + 16 * col, 38 + 16 * row)) << col << "," << row;
    EXPECT_TRUE(text_at(96, 20, "FILE NAME:"));
    EXPECT_TRUE(text_at(8, 312, "EDIX-000", 12));
    // Outside the window XX and YY keep the cell last under the cursor.
    EXPECT_TRUE(text_at(32, 0, "200"));
    EXPECT_TRUE(text_at(80, 0, "300"));
    EXPECT_TRUE(text_at(136, 0, "019"));
    EXPECT_TRUE(text_at(192, 0, "013"));
}

TEST_F(MapEditor, LeavingBringsTheMainScreenBackExactly) {
    // Each case runs twice: once through the map editor, once with the same frames and pointer
    // moves in the main loop alone. The screens must end the same.
    struct Case { std::string name, setup, through_map, without_map; } cases[] = {
        {"Esc at start", "", "key F8\nwait 3\nmouse 200 300\nwait 3\nkey Esc\nwait 5\n",
         "wait 3\nmouse 200 300\nwait 3\nwait 5\n"},
        {"QUIT, zoom level 2 and the view frame on the page", "key Tab\nwait 3\nkey Tab\nwait 3\n"
         "click left 500 150\nwait 3\n",
         "key F8\nwait 3\n" + click(QUIT_BUTTON, 5), "wait 3\n" + go(QUIT_BUTTON, 2) + "wait 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string start = std::string(load_page) + c.setup;
        ASSERT_EQ(run(start + c.without_map).status, 0);
        std::vector<uint8_t> want = screen_copy();
        uint64_t frames = frame_count;
        RunResult r = run(start + c.through_map);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(frame_count, frames);   // the Esc did not reach the main loop
        EXPECT_TRUE(screen_copy() == want);
    }
}

TEST_F(MapEditor, ReopeningShowsTheSameMapAtTheSameScrollWithNothingHeld) {
    std::string state = dir + "/reopen.json";
    RunResult r = run(std::string(load_page) + open_map + keys_batched("Right", 3) + keys_batched("Down", 2) +
                      click(page_square(2, 1)) + click(window_cell(1, 1)) + "key Esc\nwait 3\n" +
                      "state " + state + "\nkey F8\nwait 3\n" + point_to("200 300"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state_number(state, "held_pattern"), 18);   // kept after leaving, though not shown
    EXPECT_EQ(held_pattern, 0);
    EXPECT_EQ(edix, 3);
    EXPECT_EQ(ediy, 2);
    EXPECT_EQ(map_at(4, 3), 18);
    EXPECT_TRUE(square_shows(8 + 16, 38 + 16, 32, 16));
    EXPECT_TRUE(lines_shown({{"EDIX-003", 8, 312}, {"EDIY-002", 8, 324}}));
}

TEST_F(MapEditor, PickFromThePageAndPlaceAtTheScrollPosition) {
    std::string held = dir + "/held.json";
    RunResult r = run(std::string(load_page) + open_map + keys_batched("Right", 10) + keys_batched("Down", 20) +
                      click(page_square(0, 0)) + "state " + held + "\n" +   // number 0: nothing held
                      click(page_square(2, 1)) + click(window_cell(0, 0)) + point_to("200 300"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state_number(held, "held_pattern"), 0);
    EXPECT_EQ(held_pattern, 18);
    EXPECT_EQ(map_at(10, 20), 18);
    EXPECT_EQ(map_cells_set(), 1);
    EXPECT_TRUE(square_shows(8, 38, 32, 16));
    EXPECT_TRUE(page_intact());
    // The held image sits 4 pixels up and left of the pointer, under the arrow.
    EXPECT_EQ(pixel(196, 296), page_colour(32, 16));
    EXPECT_EQ(pixel(211, 311), page_colour(47, 31));
    EXPECT_EQ(pixel(206, 300), page_colour(42, 20));   // a clear pixel of the arrow
    EXPECT_EQ(pixel(200, 300), UI_WHITE);
}

// H and V, in either case, mirror the carried pattern and its picture; the cells it is placed in
// carry the flips in bits 13 and 14 and show the square mirrored, and a right press picks them
// up again with their flips.
TEST_F(MapEditor, HAndVFlipTheCarriedPatternAndTheCellsPlacedWithIt) {
    struct Case {
        const char* keys;
        uint16_t flips;
    } cases[] = {
        {"key h\nwait 1\n", 0x2000},
        {"key V\nwait 1\n", 0x4000},
        {"key H\nwait 1\nkey v\nwait 1\n", 0x6000},
        {"key h\nwait 1\nkey H\nwait 1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        RunResult r = run(std::string(load_page) + open_map + "key h\nwait 1\n" +   // nothing held: nothing
                          click(page_square(2, 1)) + c.keys + click(window_cell(0, 0)) + right_click(window_cell(0, 0)) +
                          click(window_cell(1, 0)) + point_to("200 300"));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(held_pattern, 18 | c.flips);
        EXPECT_EQ(map_at(0, 0), 18 | c.flips);
        EXPECT_EQ(map_at(1, 0), 18 | c.flips);
        EXPECT_EQ(map_cells_set(), 2);
        EXPECT_TRUE(square_shows(8, 38, 32, 16, c.flips));
        EXPECT_TRUE(square_shows(24, 38, 32, 16, c.flips));
        EXPECT_TRUE(page_intact());
        // The carried picture, 4 pixels up and left of the pointer: its corners mirrored.
        const int fx = (c.flips & 0x2000) ? 15 : 0, fy = (c.flips & 0x4000) ? 15 : 0;
        EXPECT_EQ(pixel(196, 296), page_colour(32 + fx, 16 + fy));
        EXPECT_EQ(pixel(211, 311), page_colour(47 - fx, 31 - fy));
    }
}

TEST_F(MapEditor, DraggingPaintsEveryCellPassed) {
    std::string sweep = click(page_square(3, 0)) + "mouse " + window_cell(0, 5) + "\ndown left\nwait 1\n";
    for (int c = 1; c < 20; c++) sweep += point_to(window_cell(c, 5));
    sweep += point_to(window_cell(19, 6)) + "up left\nwait 1\n" + point_to(window_cell(18, 7)) + "mouse 200 300\nwait 2\n";
    RunResult r = run(std::string(load_page) + open_map + sweep);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int c = 0; c < 20; c++) {
        EXPECT_EQ(map_at(c, 5), 3) << c;
        EXPECT_TRUE(square_shows(8 + 16 * c, 38 + 16 * 5, 48, 0)) << c;
    }
    EXPECT_EQ(map_at(19, 6), 3);
    EXPECT_EQ(map_at(18, 7), 0);   // passed after the button went up
    EXPECT_EQ(map_cells_set(), 21);
}

// Fast moves of one held press place every cell of the line walk between their cells, in map
// cells: a row, a diagonal and a column, with the window scrolled; a press without motion places
// its one cell, and a new press is not joined to the last.
TEST_F(MapEditor, AFastPlaceStrokeLeavesNoGap) {
    const std::string scroll = "key Right\nwait 2\nkey Right\nwait 2\nkey Down\nwait 2\n";   // edix 2, ediy 1
    std::string sweep = click(page_square(3, 0)) + scroll + "mouse " + window_cell(1, 1) + "\ndown left\nwait 1\n" +
                        point_to(window_cell(15, 1)) + point_to(window_cell(5, 11)) + point_to(window_cell(5, 2)) +
                        "up left\nwait 1\n" + click(window_cell(18, 12)) + "wait 1\n" + click(window_cell(12, 12)) +
                        "mouse 200 300\nwait 2\n";
    RunResult r = run(std::string(load_page) + open_map + sweep);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(edix, 2);
    ASSERT_EQ(ediy, 1);
    int want = 0;
    auto placed = [&](int c, int r2) {
        want++;
        EXPECT_EQ(map_at(2 + c, 1 + r2), 3) << c << "," << r2;
        EXPECT_TRUE(square_shows(8 + 16 * c, 38 + 16 * r2, 48, 0)) << c << "," << r2;
    };
    for (int c = 1; c <= 15; c++) placed(c, 1);
    for (int k = 1; k <= 10; k++) placed(15 - k, 1 + k);   // the diagonal to (5, 11)
    for (int r2 = 2; r2 <= 10; r2++) placed(5, r2);        // up column 5, (5, 11) placed already
    placed(18, 12);
    placed(12, 12);
    EXPECT_EQ(map_cells_set(), want);
}

TEST_F(MapEditor, SpaceErasesTheCellUnderTheCursorOnly) {
    RunResult r = run(std::string(load_page) + open_map + click(page_square(1, 0)) + click(window_cell(4, 4)) +
                      click(window_cell(5, 4)) + "mouse " + window_cell(4, 4) + "\nwait 1\nkey Space\nwait 2\n" +
                      "mouse " + page_square(1, 0) + "\nwait 1\nkey Space\nwait 2\n" +
                      "mouse 200 300\nwait 1\nkey Space\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(map_at(4, 4), 0);
    EXPECT_TRUE(square_is_empty_cell(8 + 16 * 4, 38 + 16 * 4));
    EXPECT_EQ(map_at(5, 4), 1);
    EXPECT_TRUE(square_shows(8 + 16 * 5, 38 + 16 * 4, 16, 0));
    EXPECT_EQ(held_pattern, 1);
    EXPECT_TRUE(page_intact());
}

TEST_F(MapEditor, RightPressPicksFromTheMapAndOnlyFromAFullCell) {
    std::string s1 = dir + "/r1.json", s2 = dir + "/r2.json", s3 = dir + "/r3.json";
    RunResult r = run(std::string(load_page) + open_map +
                      click(page_square(5, 0)) + click(window_cell(0, 0)) +
                      click(page_square(2, 1)) + click(window_cell(1, 0)) +   // holding 18
                      right_click(window_cell(0, 0)) + "state " + s1 + "\n" +  // full cell: 5
                      right_click(window_cell(2, 0)) + "state " + s2 + "\n" +  // empty cell
                      right_click(page_square(7, 7)) + "state " + s3 + "\n" +  // outside the window
                      right_click(window_cell(1, 0)) + point_to("200 300"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state_number(s1, "held_pattern"), 5);
    EXPECT_EQ(state_number(s2, "held_pattern"), 5);
    EXPECT_EQ(state_number(s3, "held_pattern"), 5);
    EXPECT_EQ(held_pattern, 18);
    // The held image was taken from the cell's square on the screen.
    EXPECT_EQ(pixel(196, 296), page_colour(32, 16));
    EXPECT_EQ(pixel(211, 311), page_colour(47, 31));
    EXPECT_EQ(map_cells_set(), 2);
}

TEST_F(MapEditor, ArrowButtonsRepeatWhileHeldAndStopAtTheLimits) {
    // Buttons: up (10..25), down (26..41), left (42..57), right (58..73), y 350..365.
    std::string s1 = dir + "/a1.json";
    RunResult r = run(std::string(load_page) + open_map + click(page_square(4, 0)) + click(window_cell(19, 13)) +
                      "mouse " + at(map_arrow(MAP_SCROLL_RIGHT), 2, 5) + "\ndown left\nwait 50\nup left\nwait 1\nstate " + s1 + "\n" +
                      "down left\nwait 500\nup left\nwait 1\n" +
                      "mouse " + at(map_arrow(MAP_SCROLL_DOWN), 4, 5) + "\ndown left\nwait 520\nup left\nwait 1\n" +
                      "mouse " + at(map_arrow(MAP_SCROLL_UP), 4, 5) + "\ndown left\nwait 3\nup left\nwait 1\n" + keys_batched("Up", 2) +
                      "mouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state_number(s1, "edix"), 50);   // one cell per pass
    EXPECT_EQ(edix, 492);
    EXPECT_EQ(ediy, 498 - 5);
    EXPECT_TRUE(lines_shown({{"EDIX-492", 8, 312}, {"EDIY-493", 8, 324}}));
    EXPECT_TRUE(square_is_empty_cell(8, 38));
    EXPECT_EQ(map_at(19, 13), 4);
}

TEST_F(MapEditor, ArrowKeysScrollAndStopAtZero) {
    RunResult r = run(std::string(load_page) + open_map + click(page_square(6, 0)) + click(window_cell(5, 2)) +
                      keys_batched("Left", 2) + keys_batched("Up", 1) + keys_batched("Right", 2) + keys_batched("Down", 1) + keys_batched("Right", 1) +
                      point_to(window_cell(0, 0)) + "mouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(edix, 3);
    EXPECT_EQ(ediy, 1);
    EXPECT_TRUE(square_shows(8 + 16 * 2, 38 + 16 * 1, 96, 0));   // cell (5, 2) at window (2, 1)
    EXPECT_TRUE(text_at(136, 0, "003"));
    EXPECT_TRUE(text_at(192, 0, "001"));
}

TEST_F(MapEditor, HeldImageNearTheScreensEdgesComesBackWithoutATrace) {
    // The pointer limits are x 4..630 and y 16..470. Near the top the status numbers are written
    // over the image's top rows on every pass; at the right and bottom the image reaches past the
    // shown screen into the surface's unseen part.
    const char* tour = "mouse 4 16\nwait 2\nmouse 30 16\nwait 2\nmouse 630 470\nwait 2\nmouse 630 16\nwait 2\n"
                       "mouse 4 470\nwait 2\nmouse 200 300\nwait 2\n";
    // Picking page square 0 holds nothing: the same tour without an image.
    ASSERT_EQ(run(std::string(load_page) + open_map + click(page_square(0, 0)) + tour).status, 0);
    std::vector<uint8_t> want = screen_copy();
    ASSERT_EQ(run(std::string(load_page) + open_map + click(page_square(9, 9)) + tour).status, 0);
    std::vector<uint8_t> got = screen_copy();
    int differ = 0;
    for (int y = 0; y < SHOWN_H; y++)
        for (int x = 0; x < SHOWN_W; x++) {
            bool under_image = x >= 196 && x <= 211 && y >= 296 && y <= 311;
            if (!under_image && got[y * SHOWN_W + x] != want[y * SHOWN_W + x]) differ++;
        }
    EXPECT_EQ(differ, 0);

    ASSERT_EQ(run(std::string(load_page) + open_map + click(page_square(9, 9)) + "mouse 630 470\nwait 2\n").status, 0);
    EXPECT_EQ(pixel(626, 466), page_colour(144, 144));
    EXPECT_EQ(pixel(641, 481), page_colour(159, 159));
    ASSERT_EQ(run(std::string(load_page) + open_map + click(page_square(9, 9)) + "mouse 30 16\nwait 2\n").status, 0);
    EXPECT_EQ(pixel(26, 12), page_colour(144, 144));
    EXPECT_EQ(pixel(26, 27), page_colour(144, 159));
    EXPECT_TRUE(text_at(32, 0, "030"));   // the number covers the image's top rows
    EXPECT_TRUE(text_at(80, 0, "016"));
}

TEST_F(MapEditor, APassThatHandlesAPressIgnoresItsKey) {
    // The Esc read in the same poll as the LOAD press is neither the editor's, which would close,
    // nor the dialog's, which opens after it.
    RunResult r = run(std::string(load_page) + open_map + click(page_square(2, 0)) + click(window_cell(0, 0)) +
                      "mouse " + LOAD_BUTTON + "\ndown left\nkey Esc\nwait 1\nup left\nwait 1\nmouse 200 300\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(pixel(381, 400) == UI_FRAME && pixel(582, 400) == UI_SHADOW) << "the dialog is open";
    EXPECT_TRUE(square_shows(8, 38, 32, 0)) << "over the map screen";
    EXPECT_EQ(map_cells_set(), 1);
}

// COPY is x 280..310, y 274..284 and QUIT x 280..310, y 322..332: the lower bounds belong to a
// button, the upper ones do not. A press on COPY leaves its caption highlighted while the block
// copy waits, over 280..311 x 274..285, one column and one row more than the press takes; one on
// QUIT takes the map screen (and its frame) away.
TEST_F(MapEditor, ButtonEdgesIncludeTheLowerBoundsOnly) {
    const ScreenRect C = MAP_COPY_BUTTON, Q = MAP_QUIT_BUTTON;
    struct Case { int x, y; bool copy, quit; } cases[] = {
        {C.x, C.y, true, false}, {C.x2(), C.y2(), true, false}, {C.x + C.w, C.y, false, false},
        {C.x2(), C.y + C.h, false, false}, {C.x - 1, C.y + 6, false, false}, {C.x + 20, C.y - 1, false, false},
        {Q.x, Q.y, false, true}, {Q.x2(), Q.y2(), false, true}, {Q.x + Q.w, Q.y2(), false, false},
        {Q.x2(), Q.y + Q.h, false, false}, {Q.x - 1, Q.y + 4, false, false}, {Q.x + 20, Q.y - 1, false, false},
    };
    const ScreenRect H = MAP_COPY_HIGHLIGHT;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.x << ", " << c.y);
        RunResult r = run(std::string("wait 10\n") + open_map + click(at(c.x, c.y)) + "wait 1\nmouse 200 300\nwait 2\n");
        ASSERT_EQ(r.status, 0) << r.err;
        // The highlight's extent: every green pixel within one pixel around it.
        int highlighted = 0, last_x = -1, last_y = -1;
        for (int y = H.y - 1; y <= H.y2() + 1; y++)
            for (int x = H.x - 1; x <= H.x2() + 1; x++)
                if (pixel(x, y) == UI_GREEN) {
                    highlighted++;
                    last_x = std::max(last_x, x);
                    last_y = std::max(last_y, y);
                }
        EXPECT_EQ(highlighted > 0, c.copy);
        if (c.copy) {
            EXPECT_TRUE(last_x == H.x2() && last_y == H.y2()) << "the highlight ends at " << last_x << ", " << last_y;
        }
        EXPECT_EQ(pixel(map_win_x - 1, map_win_y - 1) != UI_DARK_GREEN, c.quit);
    }
}

}  // namespace
