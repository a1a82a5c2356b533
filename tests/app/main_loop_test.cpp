#include <gtest/gtest.h>

#include "page/pen.h"
#include "page/zoom.h"
#include "ui/selection.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/script.h"
#include "ui/input.h"

namespace {
// A point on toolbar row r, and the script lines that move there and click there.
std::string toolbar(int r, int dy = 4) { return at(toolbar_button(r), 6, dy); }
const ScreenRect FILL = toolbar_button(TOOL_FILL);
}  // namespace

// Toolbar row 11 (y 196..211) toggles fill mode: one toggle per press, however long it is held.
TEST(MainLoop, APressRunsItsCommandOnce) {
    ASSERT_EQ(run_editor("wait 4\n" + go(toolbar(TOOL_FILL), 2) + "down left\nwait 20\nup left\nmouse 100 450\nwait 2\n").status, 0);
    EXPECT_EQ(fill_mode, 1);
    EXPECT_TRUE(icon_at(FILL.x, FILL.y, 25));
    ASSERT_EQ(run_editor("wait 4\n" + click(toolbar(TOOL_FILL)) + click(toolbar(TOOL_FILL, 9)) + "mouse 100 450\nwait 2\n").status, 0);
    EXPECT_EQ(fill_mode, 0);
    EXPECT_TRUE(icon_at(FILL.x, FILL.y, 11));
}

TEST(MainLoop, APressDraggedOntoAButtonDoesNothingUntilPressedAgain) {
    const std::string drag = "wait 4\nmouse 200 420\nwait 1\ndown left\nwait 3\n" + go(toolbar(TOOL_FILL), 5);
    ASSERT_EQ(run_editor(drag).status, 0);
    EXPECT_EQ(fill_mode, 0);
    ASSERT_EQ(run_editor(drag + "up left\nwait 1\ndown left\nwait 2\n")
                  .status,
              0);
    EXPECT_EQ(fill_mode, 1);
}

TEST(MainLoop, ToolbarRowsWithoutCommandAndUnknownKeysDoNothing) {
    ASSERT_EQ(run_editor("wait 5\nstate /dev/null\n").status, 0);
    std::vector<uint8_t> start(surface, surface + SURFACE_W * SURFACE_H);
    // Rows 9, 14 and 15, then keys that mean nothing here; the cursor ends where it started.
    ASSERT_EQ(run_editor("wait 4\n" + click(toolbar(9, 6)) + click(toolbar(14, 6)) + click(toolbar(15, 10)) +
                         "key Space\nwait 1\nkey q\nwait 1\nkey #400\nwait 1\nkey F5\nwait 1\nmouse 350 20\nwait 3\n")
                  .status,
              0);
    int differing = 0;
    // The status line's numbers are live and the view frame's ants have crawled on.
    for (int y = 16; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (!(x >= 373 && x <= 632 && y >= 18 && y <= 277))
                differing += surface[y * SURFACE_W + x] != start[y * SURFACE_W + x];
    EXPECT_EQ(differing, 0);
}

// Two keys queued at once are read by two successive polls; a key and a click share a poll.
TEST(MainLoop, KeysAreReadOnePerPoll) {
    ASSERT_EQ(run_editor("wait 4\nkey Tab\nkey Tab\nwait 1\nstate /dev/null\n").status, 0);
    EXPECT_EQ(zoom_level, 2);
    ASSERT_EQ(run_editor("wait 4\nmouse " + toolbar(TOOL_FILL) + "\nkey Tab\ndown left\nwait 1\nup left\nwait 2\n").status, 0);
    EXPECT_EQ(zoom_level, 1);
    EXPECT_EQ(fill_mode, 1);
}

TEST(MainLoop, GridStepAndMagnifierHotKeys) {
    ASSERT_EQ(run_editor("wait 4\nkey Grave\nwait 1\n").status, 0);
    EXPECT_EQ(snap_step, 8);
    EXPECT_EQ(pixel(140, 355), 245);
    EXPECT_EQ(pixel(110, 355), 240);
    ASSERT_EQ(run_editor("wait 4\nkey Grave\nkey Tilde\nwait 3\n").status, 0);
    EXPECT_EQ(snap_step, 16);
    EXPECT_EQ(pixel(170, 355), 245);
    ASSERT_EQ(run_editor("wait 4\nkey Grave\nkey Grave\nkey Grave\nwait 4\n").status, 0);
    EXPECT_EQ(snap_step, 1);
    EXPECT_EQ(pixel(110, 355), 245);

    // F10 with the mouse still changes nothing on the screen; the next move shows the magnifier.
    ASSERT_EQ(run_editor("wait 4\nkey F10\nwait 3\n").status, 0);
    EXPECT_EQ(magnifier_on, 1);
    EXPECT_EQ(pixel(16 + 45, 380 + 45), 240);
    ASSERT_EQ(run_editor("wait 4\nkey F10\nwait 3\nmouse 100 100\nwait 2\n").status, 0);
    // The arrow's top-left pixel is the centre of the 31x31 square, magnified three times.
    EXPECT_EQ(pixel(16 + 45, 380 + 45), 254);
    EXPECT_EQ(pixel(16 + 48, 380 + 48), 246);
}

// The magnifier's square at the pointer's top-left limit starts at x -11 and row 1.
TEST(MainLoop, MagnifierAtTheTopLeftLimit) {
    ASSERT_EQ(run_editor("wait 4\nkey F10\nmouse 0 0\nwait 3\n").status, 0);
    EXPECT_EQ(mouse_x, 4);
    EXPECT_EQ(mouse_y, 16);
    EXPECT_EQ(pixel(16 + 15 * 3, 380 + 15 * 3), 254);
}

// Both buttons in one poll: the left command runs first, then the colour pick.
TEST(MainLoop, BothButtonsRunLeftThenPick) {
    ASSERT_EQ(run_editor("wait 4\nmouse 100 100\nwait 1\ndown left\ndown right\nwait 1\nup left\nup right\nwait 2\n").status, 0);
    EXPECT_EQ(page_pixel(2, 2), 15);
    EXPECT_EQ(draw_color, 15);
}

// A right press on the zoom window's last column picks; a left press there does nothing.
TEST(MainLoop, ZoomWindowEdgeForPressAndPick) {
    ASSERT_EQ(run_editor("wait 4\nclick left 327 100\nwait 1\n").status, 0);
    EXPECT_EQ(page_pixel(7, 2), 0);
    EXPECT_EQ(draw_color, 15);
    ASSERT_EQ(run_editor("wait 4\nclick right 327 100\nwait 1\n").status, 0);
    EXPECT_EQ(draw_color, 0);
    EXPECT_EQ(pixel(230, 5), 0);   // the swatch follows
}
