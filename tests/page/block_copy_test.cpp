// Block copy driven through the headless host: selection on the snap grid, the paste loop's
// states, clamping at the page's edges, opaque and masked stamps.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "page/block_copy.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/script.h"
#include "ui/ants.h"
#include "ui/geometry.h"

namespace {

constexpr int PX = page_x, PY = page_y;  // the page's top-left screen pixel

std::string page_at(int x, int y) { return std::to_string(PX + x) + " " + std::to_string(PY + y); }
// Every step of these scripts lasts 3 frames.
constexpr int PACE = 3;
const std::string OFF_PAGE = "600 400";  // the tile field, where no press means anything here

const std::string OPAQUE_BUTTON = "361 188", MASKED_BUTTON = "361 156";  // toolbar rows 10 and 8
const int OPAQUE_ICON_Y = 180, MASKED_ICON_Y = 148;

// A line in colour 15 drawn with the line tool, page coordinates.
std::string line(int x1, int y1, int x2, int y2) {
    return "key Del\nwait 4\n" + go(page_at(x1, y1), PACE) + "wait 2\n" + press("left", PACE) + "wait 2\n" +
           go(page_at(x2, y2), PACE) + "wait 2\n" + press("left", PACE) + "wait 2\n" + go(OFF_PAGE, PACE) + "wait 2\n" +
           press("right", PACE) + "wait 2\n";
}
// The page's diagonal (0, 0)..(15, 15) in colour 15, zeros around it.
const std::string DIAGONAL = "wait 10\n" + line(0, 0, 15, 15);

// Selects page rectangle (x1, y1)..(x2, y2) with click-move-click after the command's button.
std::string select(const std::string& button, int x1, int y1, int x2, int y2) {
    return "click left " + button + "\nwait 3\n" + go(page_at(x1, y1), PACE) + press("left", PACE) +
           go(page_at(x2, y2), PACE) + press("left", PACE);
}

int count_color(int x1, int y1, int x2, int y2, uint8_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) n += pixel(x, y) == colour;
    return n;
}
// The run leaves a marching-ants frame on the page (the view frame covers page column and row 8
// at the start-up view); take it down to look at the page under it.
void frame_down() {
    if (ants_active) ants_restore(ants_x1, ants_y1, ants_x2, ants_y2);
}
int page_count(uint8_t colour) { return count_color(PX, PY, PX + 255, PY + 255, colour); }
bool icon_lit(int icon_y) { return count_color(354, icon_y, 369, icon_y + 15, 251) > 0; }

// The diagonal's copy stamped with its top-left at page (x, y): pixels (x + i, y + i).
void expect_diagonal_at(int x, int y) {
    for (int i = 0; i < 16; i++) EXPECT_EQ(page_pixel(x + i, y + i), 15) << "(" << x << "," << y << ") " << i;
}

// After the command: icon plain again, the view frame back around the view, the page as expected.
void expect_finished() {
    EXPECT_FALSE(icon_lit(OPAQUE_ICON_Y));
    EXPECT_FALSE(icon_lit(MASKED_ICON_Y));
    EXPECT_EQ(ants_active, 1);
    EXPECT_EQ(ants_x1, PX - 1);
    EXPECT_EQ(ants_y1, PY - 1);
    EXPECT_EQ(ants_x2, PX + 8);
    EXPECT_EQ(ants_y2, PY + 8);
    frame_down();
}

TEST(BlockCopyE2E, FixtureDiagonal) {
    RunResult r = run_editor(DIAGONAL);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_finished();
    expect_diagonal_at(0, 0);
    EXPECT_EQ(page_count(15), 16);
}

TEST(BlockCopyE2E, AnchorPhaseLightsTheIconAndRightPressFinishes) {
    for (auto [button, icon_y] : {std::pair{OPAQUE_BUTTON, OPAQUE_ICON_Y}, std::pair{MASKED_BUTTON, MASKED_ICON_Y}}) {
        SCOPED_TRACE(button);
        RunResult r = run_editor(DIAGONAL + "click left " + button + "\nwait 3\n" + go(page_at(40, 40), PACE));
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(icon_lit(icon_y));
        EXPECT_EQ(ants_active, 0);  // the view frame is down, no block frame yet

        r = run_editor(DIAGONAL + "click left " + button + "\nwait 3\n" + go(page_at(40, 40), PACE) + press("right", PACE));
        expect_finished();
        expect_diagonal_at(0, 0);
        EXPECT_EQ(page_count(15), 16);
    }
}

TEST(BlockCopyE2E, RubberBandFollowsTheCursorAndRightPressCancels) {
    std::string selecting = DIAGONAL + "click left " + OPAQUE_BUTTON + "\nwait 3\n" + go(page_at(3, 4), PACE) +
                            press("left", PACE) + go(page_at(20, 9), PACE);
    RunResult r = run_editor(selecting);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ants_active, 1);  // the block frame
    EXPECT_EQ(ants_x1, PX + 3);
    EXPECT_EQ(ants_y1, PY + 4);
    EXPECT_EQ(ants_x2, PX + 20);
    EXPECT_EQ(ants_y2, PY + 9);
    EXPECT_TRUE(icon_lit(OPAQUE_ICON_Y));

    r = run_editor(selecting + press("right", PACE) + go(OFF_PAGE, PACE));
    expect_finished();
    expect_diagonal_at(0, 0);
    EXPECT_EQ(page_count(15), 16);
}

TEST(BlockCopyE2E, HeldToolbarPressAnchorsWhereItReachesThePage) {
    RunResult r = run_editor(DIAGONAL + "mouse " + OPAQUE_BUTTON + "\nwait 2\ndown left\nwait 3\n" +
                             go(page_at(30, 30), PACE) + "up left\nwait 3\n" + go(page_at(33, 31), PACE) + press("left", PACE));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sel_x, PX + 30);  // the paste frame starts on the source
    EXPECT_EQ(sel_y, PY + 30);
    EXPECT_EQ(sel_dx, 3);
    EXPECT_EQ(sel_dy, 1);
}

struct SelectCase {
    const char* name;
    std::string snap_keys;           // Grave presses before the command
    std::string moves;               // after the anchor press, before the confirming press
    int anchor_x, anchor_y;          // page pixel of the anchor press
    int sel_px, sel_py, width, height;
};

TEST(BlockCopyE2E, SelectionSnapsToTheGrid) {
    const std::vector<SelectCase> cases = {
        {"step 8, no movement", "key Grave\nwait 2\n", "", 13, 21, 8, 16, 8, 8},
        {"step 16, beyond the lower right", "key Grave\nwait 2\nkey Grave\nwait 2\n", go("630 470", PACE), 100, 100,
         96, 96, 160, 160},
        {"step 8, back above and left of the anchor", "key Grave\nwait 2\n",
         go(page_at(150, 150), PACE) + go(page_at(20, 20), PACE), 100, 100, 96, 96, 8, 8},
        {"step 1, left of and above the page", "", go("200 5", PACE), 50, 60, 50, 60, 1, 1},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_editor("wait 10\n" + c.snap_keys + "click left " + OPAQUE_BUTTON + "\nwait 3\n" +
                                 go(page_at(c.anchor_x, c.anchor_y), PACE) + press("left", PACE) + c.moves + press("left", PACE) +
                                 "wait 3\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sel_dx, c.width - 1);
        EXPECT_EQ(sel_dy, c.height - 1);
        // The pointer jumped to the copy's source, so the paste frame lies on it.
        EXPECT_EQ(sel_x, PX + c.sel_px);
        EXPECT_EQ(sel_y, PY + c.sel_py);
        EXPECT_EQ(ants_x1, PX + c.sel_px);
        EXPECT_EQ(ants_x2, PX + c.sel_px + c.width - 1);
        EXPECT_EQ(ants_y2, PY + c.sel_py + c.height - 1);
    }
}

TEST(BlockCopyE2E, FinerAnchorInTheLastPartialCellStaysInsideThePage) {
    // Anchored on the 1-pixel grid at page x 250, then the step grows to 8: a whole 8-pixel cell from
    // the anchor would end at 257, past the page.
    RunResult r = run_editor("wait 10\nclick left " + OPAQUE_BUTTON + "\nwait 3\n" + go(page_at(250, 252), PACE) +
                             press("left", PACE) + "key Grave\nwait 3\n" + go(page_at(255, 255), PACE) + "wait 3\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sel_x, PX + 250);
    EXPECT_EQ(sel_x + sel_dx, PX + 255);
    EXPECT_EQ(sel_y + sel_dy, PY + 255);
    EXPECT_EQ(ants_x2, PX + 255);
}

TEST(BlockCopyE2E, OpaqueAndMaskedStamps) {
    // The diagonal over a horizontal line: opaque stamps clear the line's pixels under the copy's
    // zeros, masked ones keep them.
    for (bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "opaque");
        RunResult r = run_editor(DIAGONAL + line(0, 100, 255, 100) +
                                 select(masked ? MASKED_BUTTON : OPAQUE_BUTTON, 0, 0, 15, 15) +
                                 go(page_at(50, 95), PACE) + press("left", PACE) + go(OFF_PAGE, PACE) + press("right", PACE));
        EXPECT_EQ(r.status, 0);
        expect_finished();
        expect_diagonal_at(0, 0);
        expect_diagonal_at(50, 95);
        for (int x = 50; x <= 65; x++)
            EXPECT_EQ(page_pixel(x, 100), masked || x == 55 ? 15 : 0) << x;
        EXPECT_EQ(page_pixel(49, 100), 15);
        EXPECT_EQ(page_pixel(66, 100), 15);
    }
}

TEST(BlockCopyE2E, MaskedCopyOfColourZeroChangesNothing) {
    RunResult r = run_editor(DIAGONAL + line(0, 100, 255, 100) + select(MASKED_BUTTON, 100, 0, 131, 31) +
                             go(page_at(90, 90), PACE) + press("left", PACE) + go(page_at(0, 0), PACE) + press("middle", PACE) +
                             go(OFF_PAGE, PACE));
    EXPECT_EQ(r.status, 0);
    expect_finished();
    expect_diagonal_at(0, 0);
    for (int x = 0; x <= 255; x++) EXPECT_EQ(page_pixel(x, 100), 15) << x;
    EXPECT_EQ(page_count(15), 16 + 256);
}

TEST(BlockCopyE2E, StampsOverTheSourceUseTheCopyAsTaken) {
    // Two overlapping opaque stamps to the right of the source; the second must not pick up the first.
    RunResult r = run_editor(DIAGONAL + select(OPAQUE_BUTTON, 0, 0, 15, 15) + go(page_at(4, 0), PACE) + press("left", PACE) +
                             go(page_at(8, 0), PACE) + press("left", PACE) + go(OFF_PAGE, PACE) + press("right", PACE));
    EXPECT_EQ(r.status, 0);
    expect_finished();
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 24; x++) {
            bool expected = (x >= 8) ? x - 8 == y : (x >= 4) ? x - 4 == y : x == y;
            EXPECT_EQ(page_pixel(x, y), expected ? 15 : 0) << x << "," << y;
        }
    EXPECT_EQ(page_count(15), 4 + 4 + 16);
    // The zoom window is repainted at the end, so it shows the stamps in the view (0, 0)..(7, 7).
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < 8; i++) EXPECT_EQ(pixel(8 + i * 40 + 20, 20 + j * 40 + 20), page_pixel(i, j)) << i << "," << j;
}

TEST(BlockCopyE2E, ConfirmingPressDoesNotStampEvenWhileHeld) {
    // Confirm, then drag the still-held button elsewhere: the latch keeps it from stamping, so the
    // frame follows the cursor instead.
    std::string held = DIAGONAL + "click left " + OPAQUE_BUTTON + "\nwait 3\n" + go(page_at(0, 0), PACE) +
                       press("left", PACE) + go(page_at(15, 15), PACE) + "down left\nwait 4\n" + go(page_at(100, 100), PACE) +
                       "wait 4\n";
    RunResult r = run_editor(held);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sel_dx, 15);
    EXPECT_EQ(sel_x, PX + 100);
    EXPECT_EQ(ants_x1, PX + 100);

    r = run_editor(held + "up left\nwait 3\n" + press("right", PACE) + go(OFF_PAGE, PACE));
    expect_finished();
    EXPECT_EQ(page_count(15), 16);
}

TEST(BlockCopyE2E, PastePositionIsClampedToThePage) {
    struct Case {
        const char* name;
        std::string snap_keys, cursor;
        int x, y;  // expected page position of the stamp
        int size = 16;
    };
    const std::string step16 = "key Grave\nwait 2\nkey Grave\nwait 2\n";
    const std::vector<Case> cases = {
        {"step 1, right edge", "", page_at(250, 30), 240, 30},
        {"step 16, right edge", step16, page_at(250, 30), 240, 16},
        // The edge clamp comes after the snap, so it may leave the grid.
        {"step 16, right edge, 20 wide", step16, page_at(250, 30), 236, 16, 20},
        {"left of the page", "", "300 " + std::to_string(PY + 50), 0, 50},
        {"below and right of the page", "", "630 470", 240, 240},
        {"above the page", "", std::to_string(PX + 60) + " 16", 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The middle button stamps one last copy and ends the command.
        RunResult r = run_editor(DIAGONAL + select(OPAQUE_BUTTON, 0, 0, c.size - 1, c.size - 1) + c.snap_keys +
                                 go(c.cursor, PACE) + press("middle", PACE) + go(OFF_PAGE, PACE));
        EXPECT_EQ(r.status, 0);
        expect_finished();
        expect_diagonal_at(c.x, c.y);
        EXPECT_EQ(sel_x, PX + c.x);
        EXPECT_EQ(sel_y, PY + c.y);
    }
}

TEST(BlockCopyE2E, SpaceRedrawsTheFrameInPlace) {
    // Space and a move in the same poll: the frame is put up again where it was, then follows.
    std::string pasting = DIAGONAL + select(OPAQUE_BUTTON, 0, 0, 15, 15) + go(page_at(40, 40), PACE) +
                          "mouse " + page_at(80, 80) + "\nkey Space\nwait 1\n";
    RunResult r = run_editor(pasting);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sel_x, PX + 40);
    EXPECT_EQ(ants_active, 1);
    EXPECT_EQ(ants_x1, PX + 40);

    r = run_editor(pasting + "wait 3\n" + press("right", PACE) + go(OFF_PAGE, PACE));
    EXPECT_EQ(sel_x, PX + 80);
    expect_finished();
    EXPECT_EQ(page_count(15), 16);  // the frame left nothing behind
    expect_diagonal_at(0, 0);
}

}  // namespace
