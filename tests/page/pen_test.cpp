// Pen and fill through the zoom window, end to end: latches, the press region, the frame protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "page/pen.h"
#include "page/zoom.h"
#include "page/zoom_window_check.h"
#include "ui/selection.h"
#include "support/connected.h"
#include "support/e2e.h"
#include "support/pcx_page.h"
#include "ui/input.h"
#include "ui/geometry.h"

namespace {

// Holding the button paints the cell under the cursor at every poll, and joins it to the cell
// painted before by the line walk, so a mouse that jumped more than a cell leaves no gap.
// Painting beside the darker boundary line of the view (4, 0) leaves every grid line as it was.
TEST(Pen, HeldStrokeJoinsTheCellsOfItsPolls) {
    const std::string input = click_page(7, 3) +  // view (4, 0): a dark line between columns 3 and 4
                              "mouse 28 40\ndown left\nwait 1\n"
                              "mouse 108 40\nwait 1\n"
                              "mouse 148 40\nwait 1\n"
                              "mouse 188 40\nwait 1\n"
                              "mouse 188 140\nwait 1\n"
                              "up left\nwait 1\n";
    RunResult r = run_editor(script_start + input + script_end);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(draw_color, 15);
    EXPECT_EQ(page_pixels_of(15), (Pixels{{4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {8, 1}, {8, 2}, {8, 3}}));
    EXPECT_TRUE(zoom_area_matches());
    EXPECT_EQ(left_held, 0);
}

// A press that began outside every region keeps its latch: dragged into the window it paints
// nothing until the button is released and pressed again.
TEST(Pen, PressDraggedInFromOutsideDoesNotPaint) {
    const std::string input = "mouse 200 420\ndown left\nwait 1\n"
                              "mouse 108 40\nwait 1\nmouse 148 40\nwait 1\n"
                              "up left\nwait 1\n" +
                              click(28, 40, 1);
    RunResult r = run_editor(script_start + input + script_end);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(page_pixels_of(15), (Pixels{{0, 0}}));
}

// The left-press region is the window but its last column and row; the outline's own top-left
// edge belongs to cell 0.
TEST(Pen, PressRegionLeavesOutTheLastColumnAndRow) {
    struct PressCase { const char* name; std::string levels; int x, y; Pixels painted; };
    const PressCase cases[] = {
        {"last column", "", 327, 100, {}},
        {"column before it", "", 326, 100, {{7, 2}}},
        {"last row", "", 100, 339, {}},
        {"row before it", "", 100, 338, {{2, 7}}},
        {"the outline's left edge", "", 8, 100, {{0, 2}}},
        {"the outline's top edge", "", 100, 20, {{2, 0}}},
        {"last column at level 2", keys("Tab", 2), 12 + 311, 100, {}},
        {"column before it at level 2", keys("Tab", 2), 12 + 310, 100, {{23, 5}}},
        {"last row of a shrunk window", click_zoom_button(3), 100, 24 + 311, {}},
        {"row before it in a shrunk window", click_zoom_button(3), 100, 24 + 310, {{2, 7}}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_editor(script_start + c.levels + click(c.x, c.y, 1) + script_end);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(page_pixels_of(15), c.painted);
        EXPECT_TRUE(zoom_area_matches());
    }
}

// Fill mode on (toolbar row 11), a press in the window fills the whole page. The view (97, 97)
// puts the frame on the page around the seed: were it up while the fill reads the page, its ring
// would stop the fill at the shown square. Holding the button runs the fill again at every poll,
// which changes nothing more. Then the view goes back to (0, 0), uncovering the pixels that were
// under the first frame.
TEST(Fill, FillsTheWholePageAroundTheViewFrame) {
    const std::string input = click_page(100, 100) + click_toolbar(11) +
                              "mouse 100 100\ndown left\nwait 4\nup left\nwait 1\n";
    RunResult r = run_editor(script_start + input + "mouse 200 420\nwait 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fill_mode, 1);
    ASSERT_EQ(view_x, 97);
    EXPECT_EQ(page_pixels_of(15).size(), 65536u - 36u);  // all but the frame's 10 x 10 ring
    EXPECT_TRUE(zoom_area_matches());
    for (int x = page_x + 96; x <= page_x + 105; ++x)
        EXPECT_TRUE(pixel(x, page_y + 96) == 246 || pixel(x, page_y + 96) == 250);

    r = run_editor(script_start + input + click_page(0, 0) + script_end);
    ASSERT_EQ(r.status, 0) << r.err;
    // The frame's left and top edges are now in the gap outside the page, its other two on it.
    EXPECT_EQ(page_pixels_of(15).size(), 65536u - 17u);
    EXPECT_TRUE(zoom_area_matches());
    // Nothing beyond the page: the gap and the outline keep their colours.
    EXPECT_EQ(pixel(631, 100), 240);
    EXPECT_EQ(pixel(475, 276), 240);
    EXPECT_EQ(pixel(373, 100), 242);
    EXPECT_EQ(pixel(475, 277), 242);
}

// Areas that once needed more runs than the fill took: the background of a comb of one-pixel
// teeth (joined along the bottom row) and the solid even rows between rows of one-pixel pockets,
// loaded as the start-up picture. One press fills each whole, as one step: Ctrl+Z gives the page
// back as it was, Ctrl+Y fills it again.
TEST(Fill, ACombAndACheckerboardFillWholeInOneStep) {
    constexpr uint8_t WALL = 5, OPEN = 1;
    struct Case { const char* name; std::function<uint8_t(int, int)> colour; };
    const Case cases[] = {
        {"comb", [](int px, int py) { return px % 2 == 0 && py < 255 ? WALL : OPEN; }},
        {"checkerboard", [](int px, int py) { return py % 2 == 0 || px % 2 == 0 ? OPEN : WALL; }},
    };
    // Page pixel (1, 0), open in both, under zoom cell (1, 0).
    const std::string fill = click_toolbar(TOOL_FILL) + click(zoom_x + cell_px + cell_px / 2, zoom_y + cell_px / 2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_temp_dir();
        write_file(dir + "/PAGE.PCX", pcx_page(c.colour));
        struct Step { const char* keys; bool filled; };
        const Step steps[] = {{"", true}, {"key #26\nwait 2\n", false}, {"key #26\nwait 2\nkey #25\nwait 2\n", true}};
        for (const Step& step : steps) {
            SCOPED_TRACE(step.keys);
            RunResult r = run_editor_in(dir, script_start + fill + step.keys + script_end, {"PAGE.PCX"});
            ASSERT_EQ(r.status, 0) << r.err;
            long wrong = 0;
            for (int py = 0; py < 256; py++)
                for (int px = 0; px < 256; px++) {
                    if ((px == 8 && py <= 8) || (py == 8 && px <= 8)) continue;   // the view frame's edges
                    const uint8_t want = c.colour(px, py) == OPEN && step.filled ? draw_color : c.colour(px, py);
                    wrong += page_pixel(px, py) != want;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_TRUE(zoom_area_matches());
        }
    }
}

TEST(Fill, ToggleOffPaintsAgain) {
    const std::string input = click_toolbar(11) + click_toolbar(11) + click(108, 40, 1);
    RunResult r = run_editor(script_start + input + script_end);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fill_mode, 0);
    EXPECT_EQ(page_pixels_of(15), (Pixels{{2, 0}}));
}

}  // namespace

// Ten fast moves of one held press at level 7 (64 cells of 5 pixels) paint a connected path
// through every position, each straight run whole; a view move in the middle of the press ends
// the stroke, so the next cell is not joined across the jump.
TEST(Pen, FastDragAtLevelSevenPaintsAConnectedPath) {
    std::string tabs = "wait 5\n";
    for (int i = 0; i < 7; i++) tabs += "key Tab\nwait 1\n";
    ASSERT_EQ(run_editor(tabs).status, 0);
    ASSERT_EQ(cell_px, 5);
    const int zx = zoom_x, zy = zoom_y, vx = view_x, vy = view_y;
    auto at = [&](int c, int r) { return std::to_string(zx + 5 * c + 2) + " " + std::to_string(zy + 5 * r + 2); };
    const std::vector<std::pair<int, int>> cells = {{2, 2},   {12, 2},  {22, 2},  {30, 10}, {30, 25}, {30, 40},
                                                     {20, 50}, {10, 50}, {10, 60}, {40, 60}, {60, 30}};
    std::string drag = "mouse " + at(2, 2) + "\ndown left\nwait 1\n";
    for (size_t i = 1; i < cells.size(); i++) drag += "mouse " + at(cells[i].first, cells[i].second) + "\nwait 1\n";
    RunResult r = run_editor(tabs + drag + "up left\nwait 1\n" + script_end);
    ASSERT_EQ(r.status, 0) << r.err;
    const Pixels painted = page_pixels_of(15);
    EXPECT_TRUE(connected(painted)) << painted.size() << " pixels";
    for (auto [c, r2] : cells)
        EXPECT_NE(std::find(painted.begin(), painted.end(), std::make_pair(vx + c, vy + r2)), painted.end()) << c << "," << r2;
    for (int c = 2; c <= 22; c++)   // the first two moves: one row
        EXPECT_NE(std::find(painted.begin(), painted.end(), std::make_pair(vx + c, vy + 2)), painted.end()) << c;
    for (int row = 10; row <= 40; row++)   // down column 30
        EXPECT_NE(std::find(painted.begin(), painted.end(), std::make_pair(vx + 30, vy + row)), painted.end()) << row;
    EXPECT_TRUE(zoom_area_matches());

    // A press without motion paints its one pixel; the Right key moves the view a pixel mid-press.
    r = run_editor(tabs + "mouse " + at(2, 2) + "\ndown left\nwait 3\nkey Right\nwait 1\nmouse " + at(4, 2) +
                   "\nwait 1\nup left\nwait 1\n" + script_end);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(page_pixels_of(15), (Pixels{{vx + 2, vy + 2}, {vx + 5, vy + 2}}));
}
