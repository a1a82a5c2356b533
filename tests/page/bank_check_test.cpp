// The palette-bank check driven through the headless host: cell order, reference bank, markers,
// and its no-op away from zoom level 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "page/bank_check.h"
#include "page/zoom.h"
#include "page/zoom_window_check.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/script.h"
#include "ui/ants.h"
#include "ui/geometry.h"

namespace {

constexpr int PX = page_x, PY = page_y;  // the page's top-left screen pixel

// Every press here is followed by 3 frames.
constexpr int PACE = 3;
// Draw colour from the colour grid.
std::string pick(int colour) { return click(408 + 7 * (colour % 32) + 2, 282 + 7 * (colour / 32) + 2, PACE); }
// With step 1, a press on page pixel (x + 3, y + 3) puts the view at (x, y), clamped to 248.
std::string view_to(int x, int y) { return click(PX + x + 3, PY + y + 3, PACE); }
// A pen stroke on zoom cell (i, j) at level 0.
std::string pen(int i, int j) { return click(8 + 40 * i + 20, 20 + 40 * j + 20, PACE); }
std::string fill_page(int colour) { return pick(colour) + click(at(toolbar_button(TOOL_FILL), 6, 8), PACE) + pen(0, 0) + click(at(toolbar_button(TOOL_FILL), 6, 8), PACE); }
const std::string START = "wait 10\n";
const std::string ENTER = "mouse 600 400\nwait 3\nkey Enter\nwait 3\n";  // cursor kept out of the way

int count_color(int x1, int y1, int x2, int y2, uint8_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) n += pixel(x, y) == colour;
    return n;
}
int window_markers() { return count_color(8, 20, 328, 340, 245); }
// Whether zoom cell (c, r) carries a full 7x7 marker around its centre.
bool marked(int c, int r) {
    int mx = 8 + 40 * c + 20, my = 20 + 40 * r + 20;
    return count_color(mx - 3, my - 3, mx + 3, my + 3, 245) == 49;
}

void expect_view(int x, int y) {
    EXPECT_EQ(view_x, x);
    EXPECT_EQ(view_y, y);
    EXPECT_EQ(ants_active, 1);
    EXPECT_EQ(ants_x1, PX + x - 1);
    EXPECT_EQ(ants_y1, PY + y - 1);
}

TEST(BankCheckE2E, OneOddPixelGetsTheOnlyMarker) {
    // Bank 1 everywhere, one pixel of 32 (bank 2) at page (21, 13): cell (16, 8), position (5, 5).
    RunResult r = run_editor(START + fill_page(31) + view_to(21, 13) + pick(32) + pen(0, 0) + view_to(100, 100) +
                             ENTER);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(check_x, 16);
    EXPECT_EQ(check_y, 8);
    expect_view(16, 8);
    EXPECT_TRUE(marked(5, 5));
    EXPECT_EQ(window_markers(), 49);
    EXPECT_EQ(page_pixel(21, 13), 32);  // the page is not changed
    EXPECT_EQ(page_pixel(20, 13), 31);
}

TEST(BankCheckE2E, ReferenceIsTheTopLeftPixelNotTheMajority) {
    // Top-left of cell (0, 0) in bank 3, the other 63 pixels in bank 5: 63 markers.
    RunResult r = run_editor(START + fill_page(80) + pick(48) + pen(0, 0) + view_to(100, 100) + ENTER);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_view(0, 0);
    EXPECT_FALSE(marked(0, 0));
    for (int rr = 0; rr < 8; rr++)
        for (int c = 0; c < 8; c++)
            if (c || rr) {
                EXPECT_TRUE(marked(c, rr)) << c << "," << rr;
            }
    EXPECT_EQ(window_markers(), 63 * 49);
}

// With the cells shrunk to 7 pixels or fewer, the 7 x 7 markers of the window's outer cells are
// larger than their cells and would reach the window's outline, at 5 pixels even the background
// beyond it, where no repaint of the window goes. They overlap their neighbours inside the window,
// and the next repaint removes every one of them.
TEST(BankCheckE2E, MarkersOfShrunkCellsStayInsideTheWindow) {
    for (int cells_px : {7, 6, 5}) {
        SCOPED_TRACE(testing::Message() << "cell_px " << cells_px);
        std::string shrink;
        for (int i = cells_px; i < 40; i++) shrink += click_zoom_button(3);
        // Every pixel but the top-left one breaks the cell's bank: markers in every outer cell.
        std::string found = START + fill_page(80) + pick(48) + pen(0, 0) + shrink + ENTER;
        RunResult r = run_editor(found);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(cell_px, cells_px);
        const int s = 8 * cell_px;
        int outside = 0, markers = 0;
        for (int y = 20; y <= 340; y++)
            for (int x = 8; x <= 328; x++) {
                const bool inside = x > zoom_x && x < zoom_x + s && y > zoom_y && y < zoom_y + s;
                if (inside) markers += pixel(x, y) == 245;
                else outside += pixel(x, y) != zoom_area_expected(x, y);
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(markers, 0);

        r = run_editor(found + "key Right\nwait 3\nkey Left\nwait 3\n");
        EXPECT_TRUE(zoom_area_matches());
    }
}

TEST(BankCheckE2E, CellsAreScannedRowByRowLeftToRight) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> odd;  // page pixels painted in bank 1 on a bank-0 page
        int found_x, found_y;
    };
    const std::vector<Case> cases = {
        {"(8, 0) before (0, 8)", {{1, 9}, {9, 1}}, 8, 0},
        {"later in the same row", {{250, 3}, {100, 7}}, 96, 0},
        {"the last cell", {{255, 255}}, 248, 248},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = START + pick(16);
        for (auto [x, y] : c.odd) {
            int vx = std::min(x, 248), vy = std::min(y, 248);
            script += view_to(vx, vy) + pen(x - vx, y - vy);
        }
        RunResult r = run_editor(script + view_to(60, 60) + ENTER);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(check_x, c.found_x);
        EXPECT_EQ(check_y, c.found_y);
        expect_view(c.found_x, c.found_y);
        EXPECT_EQ(window_markers(), 49);
    }
}

TEST(BankCheckE2E, CleanPageOnlyRedrawsTheViewFrame) {
    // Colours 0..15 only: nothing moves, nothing is marked.
    RunResult r = run_editor(START + view_to(20, 20) + pen(1, 1) + pick(7) + pen(2, 2) + ENTER + ENTER);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_view(20, 20);
    EXPECT_EQ(window_markers(), 0);
}

TEST(BankCheckE2E, DoesNothingAtOtherZoomLevels) {
    // The same mixed page at level 1: Enter leaves the screen exactly as an unused key does.
    std::string setup = START + fill_page(31) + view_to(21, 13) + pick(32) + pen(0, 0) + "key Tab\nwait 3\n" +
                        "mouse 600 400\nwait 3\n";
    run_editor(setup + "key a\nwait 3\n");
    std::vector<uint8_t> idle(surface, surface + SURFACE_W * SURFACE_H);
    RunResult r = run_editor(setup + "key Enter\nwait 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zoom_level, 1);
    EXPECT_EQ(check_x, 0);
    EXPECT_EQ(check_y, 0);
    EXPECT_TRUE(std::equal(idle.begin(), idle.end(), surface));
}

TEST(BankCheckE2E, MarkersGoWithTheNextRepaintAndEnterFindsTheSameCellAgain) {
    std::string found = START + fill_page(31) + view_to(21, 13) + pick(32) + pen(0, 0) + view_to(100, 100) + ENTER;
    RunResult r = run_editor(found + "key Right\nwait 3\nkey Left\nwait 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    expect_view(16, 8);
    EXPECT_EQ(window_markers(), 0);

    r = run_editor(found + view_to(200, 200) + ENTER);
    expect_view(16, 8);
    EXPECT_TRUE(marked(5, 5));
}

}  // namespace
