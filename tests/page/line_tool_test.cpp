// The line walk, the rubber band's save and restore, and the line tool driven through the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "page/line_tool.h"
#include "page/zoom.h"
#include "ui/selection.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/script.h"
#include "ui/ants.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

constexpr int PX = page_x, PY = page_y;  // the page's top-left screen pixel

// Page-relative points to screen points.
Points on_page(const Points& pts) {
    Points out;
    for (auto [x, y] : pts) out.push_back({PX + x, PY + y});
    return out;
}

int count_color(int x1, int y1, int x2, int y2, uint8_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) n += pixel(x, y) == colour;
    return n;
}

struct WalkCase {
    const char* name;
    int x1, y1, x2, y2;
    Points expected;  // page-relative, in walk order
};

Points diagonal(int n, bool rising) {
    Points p;
    for (int i = 0; i < n; i++) p.push_back({i, rising ? n - 1 - i : i});
    return p;
}

const std::vector<WalkCase>& walk_cases() {
    static const std::vector<WalkCase> cases = {
        {"x major", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"x major reversed", 5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {"y major", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {"y major reversed", 2, 5, 0, 0, {{2, 5}, {2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
        {"offset origin", 100, 50, 105, 52, {{100, 50}, {101, 50}, {102, 51}, {103, 51}, {104, 52}, {105, 52}}},
        {"horizontal", 10, 7, 14, 7, {{10, 7}, {11, 7}, {12, 7}, {13, 7}, {14, 7}}},
        {"vertical upwards", 3, 9, 3, 6, {{3, 9}, {3, 8}, {3, 7}, {3, 6}}},
        {"single point", 40, 40, 40, 40, {{40, 40}}},
        {"corner to corner", 0, 0, 255, 255, diagonal(256, false)},
        {"other diagonal", 0, 255, 255, 0, diagonal(256, true)},
    };
    return cases;
}

// Marks each expected pixel k with its own colour so band_saved[k] tells which pixel came k-th.
void mark_expected(const Points& screen) {
    for (size_t k = 0; k < screen.size(); k++) put_pixel(screen[k].first, screen[k].second, uint8_t(k % 200 + 1));
}

TEST(LineWalk, BandDrawVisitsTheWalkInOrderAndSavesWhatItCovered) {
    for (const WalkCase& c : walk_cases()) {
        SCOPED_TRACE(c.name);
        reset_all();
        zoom_cells = 0;  // keep the zoom window out of this test
        Points screen = on_page(c.expected);
        mark_expected(screen);
        set_color(230);
        band_draw(PX + c.x1, PY + c.y1, PX + c.x2, PY + c.y2);
        for (size_t k = 0; k < screen.size(); k++) {
            EXPECT_EQ(band_saved[k], k % 200 + 1) << "entry " << k;
            EXPECT_EQ(pixel(screen[k].first, screen[k].second), 230) << "pixel " << k;
        }
        EXPECT_EQ(count_color(0, 0, 639, 479, 230), int(screen.size()));
        EXPECT_EQ(band_x1, PX + c.x1);
        EXPECT_EQ(band_y2, PY + c.y2);
        EXPECT_EQ(band_valid, 1);

        band_erase();
        for (size_t k = 0; k < screen.size(); k++)
            EXPECT_EQ(pixel(screen[k].first, screen[k].second), k % 200 + 1) << "restored " << k;
        EXPECT_EQ(count_color(0, 0, 639, 479, 230), 0);
    }
}

TEST(LineWalk, DrawLineVisitsTheSamePixelsAndLeavesTheZoomWindowAlone) {
    for (const WalkCase& c : walk_cases()) {
        SCOPED_TRACE(c.name);
        reset_all();
        set_color(77);
        draw_line(PX + c.x1, PY + c.y1, PX + c.x2, PY + c.y2);
        for (auto [x, y] : on_page(c.expected)) EXPECT_EQ(pixel(x, y), 77);
        EXPECT_EQ(count_color(0, 0, 639, 479, 77), int(c.expected.size()));
    }
}

TEST(LineWalk, DrawLineOffThePageUsesScreenCoordinates) {
    reset_all();
    set_color(9);
    draw_line(10, 400, 20, 400);
    EXPECT_EQ(count_color(0, 390, 639, 410, 9), 11);
    EXPECT_EQ(get_color(), 9);
}

TEST(BandErase, DoesNothingBeforeTheFirstBand) {
    reset_all();
    put_pixel(PX, PY, 3);
    band_erase();
    EXPECT_EQ(page_pixel(0, 0), 3);
}

// Interior pixel of zoom cell (i, j) with the start-up geometry (window at (8, 20), 40-pixel cells).
uint8_t cell(int i, int j) { return pixel(8 + i * 40 + 20, 20 + j * 40 + 20); }

TEST(BandMirror, MultiPixelBandsRepaintShownCellsButNotGridLines) {
    reset_all();
    set_color(255);
    fill_rect(8, 20, 328, 340);  // stands for the grid
    set_color(40);
    band_draw(PX + 2, PY + 3, PX + 12, PY + 3);  // crosses the right edge of the 8-wide view
    for (int i = 2; i < 8; i++) EXPECT_EQ(cell(i, 3), 40) << i;
    EXPECT_EQ(count_color(0, 0, 639, 479, 40), 11 + 6 * 39 * 39);  // nothing painted past the window
    EXPECT_EQ(cell(1, 3), 255);
    EXPECT_EQ(pixel(8 + 2 * 40 + 1, 20 + 3 * 40 + 1), 40);   // interior's first pixel
    EXPECT_EQ(pixel(8 + 2 * 40, 20 + 3 * 40 + 5), 255);      // grid line left of the cell
    EXPECT_EQ(pixel(8 + 2 * 40 + 5, 20 + 3 * 40), 255);      // grid line above it
    EXPECT_EQ(pixel(8 + 3 * 40, 20 + 3 * 40 + 5), 255);      // grid line between two painted cells

    band_erase();  // the page underneath was colour 0
    for (int i = 2; i < 8; i++) EXPECT_EQ(cell(i, 3), 0) << i;
    EXPECT_EQ(pixel(8 + 3 * 40, 20 + 3 * 40 + 5), 255);
}

TEST(BandMirror, FollowsTheViewAndSkipsOnePixelBands) {
    reset_all();
    view_x = 100; view_y = 50;
    set_color(61);
    band_draw(PX + 101, PY + 52, PX + 101, PY + 52);
    EXPECT_EQ(page_pixel(101, 52), 61);
    EXPECT_EQ(cell(1, 2), 0);  // a one-pixel band is never mirrored
    band_draw(PX + 99, PY + 51, PX + 102, PY + 51);
    EXPECT_EQ(cell(0, 1), 61);
    EXPECT_EQ(cell(2, 1), 61);
    EXPECT_EQ(cell(3, 1), 0);
}

TEST(BandSave, OverlappingBandsRestoreTheLayersUnderThem) {
    reset_all();
    zoom_cells = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) put_pixel(PX + x, PY + y, uint8_t(1 + (x * 3 + y * 5) % 200));
    std::vector<uint8_t> before(surface, surface + SURFACE_W * SURFACE_H);

    // A rubber band following the cursor: each redraw restores the previous band first.
    set_color(220);
    band_draw(PX + 5, PY + 5, PX + 5, PY + 5);
    band_erase(); band_draw(PX + 5, PY + 5, PX + 30, PY + 20);
    band_erase(); band_draw(PX + 5, PY + 5, PX + 20, PY + 40);
    band_erase();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), surface)) << "rubber band left marks";

    // A committed segment is drawn over itself, so erasing the record leaves it in place.
    band_draw(PX + 0, PY + 10, PX + 60, PY + 10);
    band_draw(PX + 0, PY + 10, PX + 60, PY + 10);
    std::vector<uint8_t> committed(surface, surface + SURFACE_W * SURFACE_H);
    set_color(221);
    band_draw(PX + 30, PY + 0, PX + 35, PY + 40);  // crosses the committed segment
    EXPECT_EQ(count_color(PX, PY + 10, PX + 60, PY + 10, 221), 1);
    band_erase();
    EXPECT_TRUE(std::equal(committed.begin(), committed.end(), surface)) << "crossing band not restored";
    EXPECT_EQ(count_color(PX, PY + 10, PX + 60, PY + 10, 220), 61);
}

// --- the tool through the headless host ---

// Screen position of the centre of zoom cell (i, j) at start-up geometry.
std::string zoom_at(int i, int j) { return std::to_string(8 + i * 40 + 20) + " " + std::to_string(20 + j * 40 + 20); }
std::string page_at(int x, int y) { return std::to_string(PX + x) + " " + std::to_string(PY + y); }

// The tool's loop waits two frames a pass: every step here lasts 4, so its poll sees each one.
constexpr int PACE = 4;
const std::string START = "wait 10\nkey Del\nwait 4\n";
const std::string OFF_PAGE = "600 400";  // the tile field, where a press means nothing to the tool

// The line icon lit (29) or plain (28): the switched-on face colour anywhere in its square.
bool line_icon_lit() { return count_color(354, 212, 369, 227, 251) > 0; }
int page_count(uint8_t colour) { return count_color(PX, PY, PX + 255, PY + 255, colour); }

// The tool has ended: plain icon, view frame back around the view (0, 0). The frame covers page
// column and row 8, so it is taken down afterwards to look at the page under it.
void expect_tool_ended() {
    EXPECT_FALSE(line_icon_lit());
    EXPECT_EQ(line_active, 0);
    EXPECT_EQ(ants_active, 1);
    EXPECT_EQ(ants_x1, PX - 1);
    EXPECT_EQ(ants_y1, PY - 1);
    EXPECT_EQ(ants_x2, PX + 8);
    EXPECT_EQ(ants_y2, PY + 8);
    ants_restore(ants_x1, ants_y1, ants_x2, ants_y2);
}

TEST(LineToolE2E, IconIsLitAndViewFrameDownWhileTheToolRuns) {
    // The run ends inside the tool, so the screen is as the tool left it mid-way.
    RunResult r = run_editor(START + "wait 6\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(line_icon_lit());
    EXPECT_EQ(ants_active, 0);
}

TEST(LineToolE2E, RightPressBeforeAnyAnchorDrawsNothing) {
    RunResult r = run_editor(START + go(page_at(50, 50), PACE) + press("right", PACE));
    EXPECT_EQ(r.status, 0);
    expect_tool_ended();
    EXPECT_EQ(page_count(15), 0);
    EXPECT_EQ(right_held, 0);  // released afterwards, so the main loop cleared the latch again
}

TEST(LineToolE2E, AnchorMoveAndCancelLeavesThePageAsBefore) {
    RunResult r = run_editor(START + go(page_at(20, 20), PACE) + press("left", PACE) + go(page_at(60, 30), PACE) +
                             go(page_at(40, 80), PACE) + press("right", PACE));
    EXPECT_EQ(r.status, 0);
    expect_tool_ended();
    EXPECT_EQ(page_count(15), 0);  // the anchor pixel included
}

TEST(LineToolE2E, CommitKeepsSegmentsAndErasesTheOpenOne) {
    // Anchor A, commit at B, move towards C, right press: A-B stays, B-C goes, B keeps draw_color.
    // C is aimed at through zoom cell (0, 7), so the ending press lies over the zoom window.
    RunResult r = run_editor(START + go(page_at(10, 10), PACE) + press("left", PACE) + go(page_at(30, 10), PACE) +
                             press("left", PACE) + go(zoom_at(0, 7), PACE) + "down right\nwait 4\n");
    EXPECT_EQ(r.status, 0);
    expect_tool_ended();
    for (int x = 10; x <= 30; x++) EXPECT_EQ(page_pixel(x, 10), 15) << x;
    EXPECT_EQ(page_count(15), 21);
    EXPECT_EQ(line_last_x, PX + 0);  // kept for the next use
    EXPECT_EQ(line_last_y, PY + 7);
    // The ending press stays latched, so the main loop does not pick the cell's colour.
    EXPECT_EQ(right_held, 1);
    EXPECT_EQ(draw_color, 15);
}

TEST(LineToolE2E, OnePixelSegmentOnThePageShowsInTheWindowWhenTheToolEnds) {
    // Anchor and commit on the same page pixel: neither mirrors it, the final repaint does.
    std::string drawn = START + go(page_at(2, 2), PACE) + press("left", PACE) + press("left", PACE) + go(OFF_PAGE, PACE);
    RunResult r = run_editor(drawn);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(page_pixel(2, 2), 15);
    EXPECT_EQ(cell(2, 2), 0);

    r = run_editor(drawn + press("right", PACE));
    expect_tool_ended();
    EXPECT_EQ(page_pixel(2, 2), 15);
    EXPECT_EQ(cell(2, 2), 15);
}

TEST(LineToolE2E, PolylineThroughZoomCellsIsMirroredAndRepainted) {
    // Aim at zoom cells: cell (1, 1) to cell (6, 1) to cell (6, 5), each committed.
    RunResult r = run_editor(START + go(zoom_at(1, 1), PACE) + press("left", PACE) + go(zoom_at(6, 1), PACE) +
                             press("left", PACE) + go(zoom_at(6, 5), PACE) + press("left", PACE) + go(OFF_PAGE, PACE) +
                             press("right", PACE));
    EXPECT_EQ(r.status, 0);
    expect_tool_ended();
    for (int x = 1; x <= 6; x++) EXPECT_EQ(page_pixel(x, 1), 15) << x;
    for (int y = 1; y <= 5; y++) EXPECT_EQ(page_pixel(6, y), 15) << y;
    EXPECT_EQ(page_count(15), 10);
    for (int x = 1; x <= 6; x++) EXPECT_EQ(cell(x, 1), 15) << x;
    for (int y = 1; y <= 5; y++) EXPECT_EQ(cell(6, y), 15) << y;
    EXPECT_EQ(cell(0, 0), 0);
    EXPECT_EQ(cell(2, 2), 0);
}

TEST(LineToolE2E, ReturningToTheAnchorLeavesItsZoomCellStale) {
    // Leaving the page afterwards freezes the band, so the cursor can be moved out of the way.
    RunResult r = run_editor(START + go(page_at(2, 2), PACE) + press("left", PACE) + go(page_at(5, 2), PACE) +
                             go(page_at(2, 2), PACE) + go(OFF_PAGE, PACE));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(page_pixel(2, 2), 15);
    EXPECT_EQ(page_pixel(3, 2), 0);
    EXPECT_EQ(page_count(15), 1);
    EXPECT_EQ(cell(2, 2), 0);  // restored by band_erase; a one-pixel band is not mirrored
    EXPECT_EQ(cell(3, 2), 0);
}

TEST(LineToolE2E, CommitInTheWindowRepaintsTheStaleAnchorCell) {
    std::string back = START + go(zoom_at(2, 2), PACE) + press("left", PACE) + go(zoom_at(5, 2), PACE) + go(zoom_at(2, 2), PACE);
    RunResult r = run_editor(back + go(OFF_PAGE, PACE));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(page_pixel(2, 2), 15);
    EXPECT_EQ(cell(2, 2), 0);

    r = run_editor(back + press("left", PACE) + go(OFF_PAGE, PACE));
    EXPECT_EQ(page_pixel(2, 2), 15);
    EXPECT_EQ(cell(2, 2), 15);
    EXPECT_EQ(cell(3, 2), 0);
}

TEST(LineToolE2E, PressesOffThePageAreIgnored) {
    // The zoom window's last pixel column gives the raw cursor position, which is off the page.
    RunResult r = run_editor(START + go("327 100", PACE) + press("left", PACE) + go(OFF_PAGE, PACE) + press("left", PACE) +
                             go(page_at(50, 50), PACE));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(line_active, 0);
    EXPECT_EQ(page_count(15), 0);
}

TEST(LineToolE2E, OffPagePositionsFreezeTheBandAndPressesThereCommitNothing) {
    RunResult r = run_editor(START + go(page_at(10, 10), PACE) + press("left", PACE) + go(page_at(20, 10), PACE) +
                             go(OFF_PAGE, PACE) + "wait 4\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(page_count(15), 11);  // the band as last drawn
    EXPECT_EQ(line_end_x, PX + 20);

    r = run_editor(START + go(page_at(10, 10), PACE) + press("left", PACE) + go(page_at(20, 10), PACE) +
                   go(OFF_PAGE, PACE) + press("left", PACE) + press("right", PACE));
    expect_tool_ended();
    EXPECT_EQ(page_count(15), 0);  // nothing was committed, so the band went with the tool
}

TEST(LineToolE2E, CornerToCornerFromTheToolbarButton) {
    RunResult r = run_editor("wait 10\n" + click(at(toolbar_button(TOOL_LINE), 6, 8), 4) + go(page_at(0, 0), PACE) + press("left", PACE) +
                             go(page_at(255, 255), PACE) + press("left", PACE) + go(OFF_PAGE, PACE) + press("right", PACE));
    EXPECT_EQ(r.status, 0);
    expect_tool_ended();
    for (int i = 0; i < 256; i++) EXPECT_EQ(page_pixel(i, i), 15) << i;
    EXPECT_EQ(page_count(15), 256);
}

// With the console's view on, a segment committed over the band that showed it is counted at
// once, though the screen looks the same before and after the press: the band's pixels were
// not the page's, the segment's are. Blank, then one tile for each of the three cells row 10
// crosses from x = 10 to 30.
TEST(LineToolE2E, TheConsoleViewsBudgetCountsACommittedSegment) {
    const std::string dir = make_temp_dir();
    RunResult r = run_editor("wait 10\nkey Ctrl+T\nwait 2\nkey Del\nwait 4\n" + go(page_at(10, 10), PACE) +
                             press("left", PACE) + go(page_at(30, 10), PACE) + "state " + dir + "/band.json\n" +
                             press("left", PACE) + "state " + dir + "/segment.json\n" + press("right", PACE));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(read_file(dir + "/band.json").find("\"budget\": {\"tiles\":1,"), std::string::npos);
    EXPECT_NE(read_file(dir + "/segment.json").find("\"budget\": {\"tiles\":4,"), std::string::npos);
}

}  // namespace
