// Zoom window: repaint, zoom table, cell size, view moves and the view frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "page/zoom.h"
#include "page/zoom_window_check.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/same_surface.h"
#include "ui/ants.h"
#include "ui/geometry.h"

namespace {

// Values stay within 0 to 239, so a page pixel can't be mistaken for the background (240), the
// outline and dark lines (242) or the light lines (255). For example, pattern(10, 1) is 70 + 3 + 2
// = 75, and a cell drawn from a neighbouring page pixel shows a different value.
uint8_t pattern(int px, int py) { return (px * 7 + py * 3 + px / 5) % 240; }

// The repaint at every level, for views on and off the 8-pixel grid and against the far edges.
TEST(ZoomRedraw, ShowsThePageAtEveryLevel) {
    for (int level = 0; level < 8; ++level) {
        const int s = zoom_table[level].cells;
        // The middle view has neither coordinate on a multiple of 8, so the dark lines fall inside
        // the window at an offset. The last is the furthest view that still fits: 248 for 8 cells,
        // 192 for 64.
        const int views[][2] = {{0, 0}, {4, 13}, {256 - s, 256 - s}};
        for (const auto& v : views) {
            SCOPED_TRACE(testing::Message() << "level " << level << " view " << v[0] << "," << v[1]);
            reset_all();
            set_color(240);
            // The check expects 240 around a window smaller than the 320-pixel area, as at levels
            // 2, 5 and 6. This fill covers the page's place too, so the pattern has to be drawn
            // after it.
            for (int y = 0; y < SHOWN_H; ++y) hline(0, y, SHOWN_W);
            for (int py = 0; py < 256; ++py)
                for (int px = 0; px < 256; ++px) put_pixel(page_x + px, page_y + py, pattern(px, py));
            zoom_level = level;
            zoom_cells = s;
            cell_px = zoom_table[level].cell_px;
            view_x = v[0];
            view_y = v[1];
            // The test sets neither zoom_x nor zoom_y and asks for no other repaint, so the check
            // below depends on this call for both the window's position and its pixels.
            zoom_recentre();
            EXPECT_TRUE(zoom_area_matches());
        }
    }
}

// The repaint as first written, kept to check the row-by-row one against: cell by cell, column
// by column, then the grid lines, then the darker ones, each primitive spelled out pixel by pixel.
void first_zoom_redraw() {
    // Distance from the window's first outline pixel to its last, so the window spans s + 1 pixels
    // each way.
    const int s = zoom_cells * cell_px;
    // Both corners are inclusive and may come in either order; a line is a rectangle one pixel
    // thick.
    auto rect = [](int x1, int y1, int x2, int y2, uint8_t c) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) put_pixel(x, y, c);
    };
    for (int i = 0; i < zoom_cells; ++i)
        for (int j = 0; j < zoom_cells; ++j) {
            const uint8_t c = get_pixel(page_x + view_x + i, page_y + view_y + j);
            const int x = zoom_x + i * cell_px, y = zoom_y + j * cell_px;
            // Pixel 0 of each cell, across and down, is left for the lines, so a cell of 5 pixels
            // shows a 4 x 4 block of colour.
            rect(x + 1, y + 1, x + cell_px - 1, y + cell_px - 1, c);
        }
    // All light lines go down before any dark one, so a dark line stays unbroken where light lines
    // cross it. In a single pass, a later light line would cut through it.
    for (uint8_t c : {255, 242})
        for (int k = 1; k < zoom_cells; ++k) {
            // The window is square, so one k serves a vertical and a horizontal line. k stops
            // short of 0 and zoom_cells, and the lines run from 1 to s - 1, which leaves the
            // outline's pixels untouched.
            const int x = zoom_x + k * cell_px, y = zoom_y + k * cell_px;
            if (c == 255 || (view_x + k) % 8 == 0) rect(x, zoom_y + 1, x, zoom_y + s - 1, c);
            if (c == 255 || (view_y + k) % 8 == 0) rect(zoom_x + 1, y, zoom_x + s - 1, y, c);
        }
}

// Every level at every cell size it allows, on random surfaces, with views at both edges and
// off the 8-pixel grid: the whole surface as the first repaint leaves it, with the rows of cells
// built by shuffles (where the processor has them) and by plain stores.
TEST(ZoomRedraw, MatchesTheFirstRepaintAtEveryLevelAndCellSize) {
    // The fixed seed gives the same surfaces and views on each run, so a failure can be repeated.
    std::mt19937 random(14);
    std::vector<uint8_t> start(SURFACE_W * SURFACE_H);
    const bool shuffles_here = zoom_shuffles;
    // Where shuffles_here is false, both passes use plain stores.
    for (const bool shuffles : {shuffles_here, false}) {
        for (int level = 0; level < 8; ++level)
            for (int px = 5; px <= zoom_table[level].cell_px; ++px) {
                const int cells = zoom_table[level].cells, far = 256 - cells;
                // The remainder is taken by far + 1 so that far itself can come up: with 64 cells
                // the random view lies in 0 to 192.
                const int views[][2] = {{0, 0}, {far, far}, {int(random() % (far + 1)), int(random() % (far + 1))}};
                for (const auto& v : views) {
                    SCOPED_TRACE(testing::Message() << "level " << level << " cell " << px << " view " << v[0] << ","
                                                    << v[1] << (shuffles ? " shuffled" : " plain"));
                    reset_all();
                    zoom_shuffles = shuffles;
                    // Each byte is the low eight bits of a random number. With noise outside the
                    // window as well, a write that strays beyond it is likely to show up as a
                    // difference.
                    for (uint8_t& b : start) b = random();
                    zoom_level = level;
                    zoom_cells = cells;
                    cell_px = px;
                    // Centres the window in the 320-pixel area that starts at (8, 20). With 24
                    // cells of 13 pixels the window is 312 wide, the 8 left over are halved, and
                    // the origin is (12, 24).
                    zoom_x = 8 + (320 - cells * px) / 2;
                    zoom_y = 20 + (320 - cells * px) / 2;
                    view_x = v[0];
                    view_y = v[1];
                    ASSERT_TRUE(same_surface(start, first_zoom_redraw, zoom_redraw));
                }
            }
    }
    // The last pass leaves the switch false, so the value found at the start is put back for tests
    // that run later in the same process.
    zoom_shuffles = shuffles_here;
}

// The tables below fill this by position, so the order of the fields matters.
struct Geometry { int level, cells, cell_px, zoom_x, zoom_y; };

// Reads the globals as the last run left them, so call it before another run or reset. EXPECT lets
// one failure report all the fields that differ.
void expect_geometry(const Geometry& g) {
    EXPECT_EQ(zoom_level, g.level);
    EXPECT_EQ(zoom_cells, g.cells);
    EXPECT_EQ(cell_px, g.cell_px);
    EXPECT_EQ(zoom_x, g.zoom_x);
    EXPECT_EQ(zoom_y, g.zoom_y);
}

// Level, cells, cell size and origin, written out as literals so that the editor's own table is
// not checked against itself. Level 5, for example, has 48 * 6 = 288 pixels, leaving a margin of
// 16 and an origin of (24, 36).
const Geometry table_rows[8] = {
    {0, 8, 40, 8, 20},  {1, 16, 20, 8, 20}, {2, 24, 13, 12, 24}, {3, 32, 10, 8, 20},
    {4, 40, 8, 8, 20},  {5, 48, 6, 24, 36}, {6, 56, 5, 28, 40},  {7, 64, 5, 8, 20},
};

TEST(ZoomLevels, TabWalksTheTableAndStopsAtTheLastLevel) {
    // Seven Tabs reach level 7; the eighth must change nothing.
    for (int tabs = 0; tabs <= 8; ++tabs) {
        SCOPED_TRACE(testing::Message() << tabs << " Tabs");
        RunResult r = run_editor(script_start + keys("Tab", tabs) + script_end);
        ASSERT_EQ(r.status, 0) << r.err;
        expect_geometry(table_rows[tabs < 8 ? tabs : 7]);
        EXPECT_TRUE(zoom_area_matches());
    }
}

TEST(ZoomLevels, ShiftTabWalksBackAndStopsAtTheFirstLevel) {
    for (int back = 0; back <= 8; ++back) {
        SCOPED_TRACE(testing::Message() << back << " Shift+Tabs from level 7");
        RunResult r = run_editor(script_start + keys("Tab", 7) + keys("Shift+Tab", back) + script_end);
        ASSERT_EQ(r.status, 0) << r.err;
        // Seven steps back reach level 0, and the eighth must stay there.
        expect_geometry(table_rows[back < 7 ? 7 - back : 0]);
        EXPECT_TRUE(zoom_area_matches());
    }
}

struct ScriptCase {
    const char* name;
    std::string input;
    Geometry want;
};

TEST(ZoomButtons, LevelAndCellSizeFollowTheTableAndItsLimits) {
    // Cell size moves by one pixel per click, between 5 and the level's table size. Three shrinks
    // and a grow at level 0 give 40 - 3 + 1 = 38, a window of 304 and a margin of 8. A level
    // change loads the table's size again, so earlier shrinking is lost in either direction.
    const ScriptCase cases[] = {
        {"button 0 twice, button 1 once", click_zoom_button(0) + click_zoom_button(0) + click_zoom_button(1),
         {1, 16, 20, 8, 20}},
        {"grow at the table's size does nothing", click_zoom_button(2), {0, 8, 40, 8, 20}},
        {"shrink three times, grow once",
         click_zoom_button(3) + click_zoom_button(3) + click_zoom_button(3) + click_zoom_button(2),
         {0, 8, 38, 8 + (320 - 304) / 2, 20 + (320 - 304) / 2}},
        {"shrink at level 2", keys("Tab", 2) + click_zoom_button(3), {2, 24, 12, 8 + 16, 20 + 16}},
        {"grow at level 2 is at its limit", keys("Tab", 2) + click_zoom_button(2), {2, 24, 13, 12, 24}},
        {"grow and shrink at level 6 do nothing", keys("Tab", 6) + click_zoom_button(2) + click_zoom_button(3),
         {6, 56, 5, 28, 40}},
        {"shrink at level 7 does nothing", keys("Tab", 7) + click_zoom_button(3), {7, 64, 5, 8, 20}},
        {"level down restores the table's cell size", keys("Tab") + click_zoom_button(3) + click_zoom_button(3) +
                                                          keys("Shift+Tab"),
         {0, 8, 40, 8, 20}},
        {"level up discards a shrunk cell size", click_zoom_button(3) + click_zoom_button(3) + keys("Tab"),
         {1, 16, 20, 8, 20}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_editor(script_start + c.input + script_end);
        ASSERT_EQ(r.status, 0) << r.err;
        expect_geometry(c.want);
        EXPECT_TRUE(zoom_area_matches());
    }
}

// Level 0 shrunk all the way: 8 cells of 5 pixels, a 40-pixel window at (148, 160).
TEST(ZoomButtons, ShrinkStopsAtFivePixels) {
    std::string input;
    // From 40 down to 5 takes 35 clicks; the 36th must be refused.
    for (int i = 0; i < 36; ++i) input += click_zoom_button(3);
    RunResult r = run_editor(script_start + input + script_end);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_geometry({0, 8, 5, 148, 160});
    EXPECT_EQ(pixel(148, 160), 242);
    // The far corner of the outline is at 148 + 40 and 160 + 40. The pixel to its right must
    // already be background, though larger windows covered it during the run.
    EXPECT_EQ(pixel(188, 200), 242);
    EXPECT_EQ(pixel(189, 200), 240);
    EXPECT_TRUE(zoom_area_matches());
}

struct ViewCase {
    const char* name;
    std::string input;
    int view_x, view_y;
};

// Each case is a separate run from the start-up state, so no view carries over to the next case.
// ASSERT ends the whole list at a failed run, since the view it leaves means nothing.
void run_view_cases(const std::vector<ViewCase>& cases) {
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_editor(script_start + c.input + script_end);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(view_x, c.view_x);
        EXPECT_EQ(view_y, c.view_y);
        EXPECT_TRUE(zoom_area_matches());
    }
}

// Grave steps the snap 1 -> 8 -> 16.
const std::string snap8 = keys("Grave"), snap16 = keys("Grave", 2);

TEST(ViewJump, CentresOnThePressedPixelOnTheSnapGrid) {
    // The expected views fit this rule: subtract (cells - step) / 2 from the pressed pixel, round
    // down to the step, then clamp to 0 and 256 - cells. With 64 cells and step 8, 100 - 28 = 72.
    // With 8 cells and step 16 the half is -4, so 104 rounds down to 96. Clamping comes last, so
    // 24 cells can reach 232, which is not a multiple of 16.
    run_view_cases({
        {"8 cells, step 1", click_page(100, 100), 97, 97},
        {"64 cells, step 8", keys("Tab", 7) + snap8 + click_page(100, 100), 72, 72},
        {"64 cells near the top-left corner", keys("Tab", 7) + click_page(2, 2), 0, 0},
        {"8 cells, step 16: the half is negative", snap16 + click_page(100, 100), 96, 96},
        {"8 cells, step 8", snap8 + click_page(100, 13), 96, 8},
        {"clamped at the far corner", click_page(255, 255), 248, 248},
        {"24 cells, step 16 reaches the last rows", keys("Tab", 2) + snap16 + click_page(100, 250), 96, 232},
        {"the page's first pixel", click_page(0, 0), 0, 0},
    });
}

TEST(ViewKeys, StepBySnapAndStopAtTheEdges) {
    // A click at step 1 with 8 cells places the view 3 before the pressed pixel, so click_page(3,
    // 6) sets up (0, 3). A key step then lands on the snap grid: Down from 3 by 8 gives 8, not 11.
    // With 24 cells the limit is 232, but Down from 224 by 16 stays put; unlike a click, a key
    // does not move to the off-grid limit.
    run_view_cases({
        {"Up and Left at 0 do nothing", keys("Up") + keys("Left"), 0, 0},
        {"Down and Right by 1", keys("Down") + keys("Right", 2), 2, 1},
        {"Down and Right by 16", snap16 + keys("Down") + keys("Right", 3), 48, 16},
        {"Up from 3 with step 8 gives 0", click_page(3, 6) + snap8 + keys("Up"), 0, 0},
        {"Down from 3 with step 8 gives 8", click_page(3, 6) + snap8 + keys("Down") + keys("Right"), 8, 8},
        {"Left from 5 with step 16 gives 0", click_page(8, 8) + snap16 + keys("Left"), 0, 5},
        {"Right and Down at the far edge do nothing", click_page(255, 255) + keys("Right") + keys("Down"), 248, 248},
        {"Right from 245 with step 8 is capped at 248", click_page(248, 248) + snap8 + keys("Right") + keys("Down"),
         248, 248},
        {"Right from 247 with step 1", click_page(250, 250) + keys("Right"), 248, 247},
        {"24 cells, step 16: Down from 224 stays at 224", keys("Tab", 2) + snap16 + click_page(100, 230) + keys("Down"),
         96, 224},
        {"24 cells, step 16: Right from 224 stays at 224", keys("Tab", 2) + snap16 + click_page(230, 0) + keys("Right"),
         224, 0},
    });
}

TEST(ZoomLevels, LevelUpClampsTheViewAndLevelDownLeavesIt) {
    // The limit is 256 - cells, so going up a level lowers it: 248 with 8 cells, 240 with 16, 192
    // with 64. Going down raises it again, and the view stays where the clamp put it.
    run_view_cases({
        {"level up from (248, 248)", click_page(255, 255) + keys("Tab"), 240, 240},
        {"and back down", click_page(255, 255) + keys("Tab") + keys("Shift+Tab"), 240, 240},
        {"level up from 8 cells to 64 at the corner", click_page(255, 255) + keys("Tab", 7), 192, 192},
        {"zoom changes do not snap the view", click_page(100, 100) + snap8 + keys("Tab"), 97, 97},
        {"cell size changes leave the view", click_page(100, 50) + click_zoom_button(3) + click_zoom_button(2), 97, 47},
    });
}

// The dark lines mark the page's 8-pixel boundaries wherever the view lies.
TEST(ZoomRedraw, DarkLinesFollowTheView) {
    RunResult r = run_editor(script_start + click_page(7, 3) + script_end);  // view (4, 0)
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(view_x, 4);
    ASSERT_EQ(view_y, 0);
    for (int k = 1; k < 8; ++k) {
        // Row 110 lies 10 pixels into a 40-pixel cell, and column 100 below lies 12 into one, so
        // neither sample sits on a crossing line.
        EXPECT_EQ(pixel(8 + 40 * k, 110), k == 4 ? 242 : 255) << "vertical line " << k;
        EXPECT_EQ(pixel(100, 20 + 40 * k), 255) << "horizontal line " << k;
    }
    EXPECT_TRUE(zoom_area_matches());
}

// The ants colour of frame pixel at coordinate v along its edge.
int ant(int v) { return ((v + ants_phase) & 4) ? 250 : 246; }

::testing::AssertionResult frame_is_up(int x1, int y1, int x2, int y2) {
    // Expected colours use ants_phase as the run left it, so the check holds for whichever phase
    // the last frame drew.
    int bad = 0;
    // Drawn top, right, bottom, left: the later edge owns a shared corner.
    for (int x = x1 + 1; x < x2; ++x) bad += (pixel(x, y1) != ant(x)) + (pixel(x, y2) != ant(x));
    // The left edge is drawn last and owns both its corners, so their colour follows y rather than
    // x.
    for (int y = y1; y <= y2; ++y) bad += pixel(x1, y) != ant(y);
    // The right edge covers the top edge's corner but loses the bottom one to the bottom edge, so
    // y2 is left out.
    for (int y = y1; y < y2; ++y) bad += pixel(x2, y) != ant(y);
    // Coloured by x because it belongs to the bottom edge. With phase 0, corner (386, 30) is 246
    // by x but would be 250 by y.
    bad += pixel(x2, y2) != ant(x2);
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " frame pixels wrong";
}

// The page's outline (373, 18)-(632, 277) and the one-pixel gap inside it, apart from the frame.
::testing::AssertionResult page_surround_clean(int x1, int y1, int x2, int y2) {
    int bad = 0;
    // Corners are visited by both loops and may count twice; only a total of zero matters.
    for (int x = 373; x <= 632; ++x) bad += (pixel(x, 18) != 242) + (pixel(x, 277) != 242);
    for (int y = 18; y <= 277; ++y) bad += (pixel(373, y) != 242) + (pixel(632, y) != 242);
    // True only on the frame's four edges, not inside it. The frame may lie in the gap, as its
    // left edge does at x = 374 at start, and those pixels must not be held to the background
    // colour.
    auto on_frame = [&](int x, int y) {
        return x >= x1 && x <= x2 && y >= y1 && y <= y2 && (x == x1 || x == x2 || y == y1 || y == y2);
    };
    for (int x = 374; x <= 631; ++x)
        for (int y : {19, 276}) bad += !on_frame(x, y) && pixel(x, y) != 240;
    for (int y = 19; y <= 276; ++y)
        for (int x : {374, 631}) bad += !on_frame(x, y) && pixel(x, y) != 240;
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels of the page's surround wrong";
}

TEST(ViewFrame, SitsJustOutsideTheShownSquareAndNeverOnTheOutline) {
    struct FrameCase { const char* name; std::string input; int x1, y1, x2, y2; };
    // The frame runs from one pixel before the shown square to one pixel after it. Clicking (100,
    // 40) gives view (97, 37); with the page at (375, 20), x goes from 375 + 97 - 1 = 471 to 375 +
    // 97 + 8 = 480.
    const FrameCase cases[] = {
        {"start: left and top edges in the gap", "", 374, 19, 383, 28},
        {"far corner: right and bottom edges in the gap", click_page(255, 255), 622, 267, 631, 276},
        {"64 cells at the far corner", keys("Tab", 7) + click_page(255, 255), 566, 211, 631, 276},
        {"inside the page", click_page(100, 40), 471, 56, 480, 65},
        {"moved by the keys", keys("Right", 3) + keys("Down", 2), 377, 21, 386, 30},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_editor(script_start + c.input + script_end);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(frame_is_up(c.x1, c.y1, c.x2, c.y2));
        EXPECT_TRUE(page_surround_clean(c.x1, c.y1, c.x2, c.y2));
        // The page is still all colour 0 inside: no ants left behind on it.
        int stray = 0;
        // Away from the page's edges the frame lies on the page itself, so its own pixels are
        // skipped and only the others must be 0.
        for (int py = 0; py < 256; ++py)
            for (int px = 0; px < 256; ++px) {
                int x = page_x + px, y = page_y + py;
                bool on_frame = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2 &&
                                (x == c.x1 || x == c.x2 || y == c.y1 || y == c.y2);
                stray += !on_frame && page_pixel(px, py) != 0;
            }
        EXPECT_EQ(stray, 0);
    }
}

// Command sequences that end where they began leave the very screen that the same frames without
// the commands leave: nothing of the old windows, frames or cursor is left behind.
TEST(ZoomWindow, RoundTripsLeaveNoTrace) {
    // Each sequence has to avoid the clamps that would keep it from returning. In the last one,
    // Right 5 and Tab 4 give a view of 5 with 40 cells, far below the limit of 216, so the steps
    // back cancel exactly. The jump returns because a click on (0, 0) clamps to view 0.
    const std::pair<const char*, std::string> cases[] = {
        {"all levels up and down", keys("Tab", 7) + keys("Shift+Tab", 7)},
        {"shrink and grow",
         click_zoom_button(3) + click_zoom_button(3) + click_zoom_button(2) + click_zoom_button(2)},
        {"arrow keys out and back", keys("Right", 3) + keys("Down", 2) + keys("Left", 3) + keys("Up", 2)},
        {"jump away and back", click_page(100, 100) + click_page(0, 0)},
        {"levels with a moved view", keys("Right", 5) + keys("Tab", 4) + keys("Down", 3) + keys("Up", 3) +
                                         keys("Shift+Tab", 4) + keys("Left", 5)},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        const std::string script = script_start + input + script_end;
        // The baseline keeps the frames and mouse path of the script, so differences due to timing
        // or the cursor's position don't count as leftovers.
        RunResult base = run_editor(without_commands(script));
        ASSERT_EQ(base.status, 0) << base.err;
        // Copied out now, because the next run draws over the same screen.
        std::vector<uint8_t> expected = shown_screen();
        RunResult r = run_editor(script);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<uint8_t> got = shown_screen();
        int differ = 0, first = -1;
        // The right-hand test runs only for a mismatch, so differ counts them all while first
        // keeps the earliest index.
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != expected[i] && differ++ == 0) first = i;
        // Turns the index back into coordinates on the 640-pixel-wide screen: index 1290 is (10,
        // 2).
        EXPECT_EQ(differ, 0) << "first at (" << first % 640 << ", " << first / 640 << ")";
    }
}

}  // namespace
