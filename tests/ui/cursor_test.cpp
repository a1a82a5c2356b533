#include <gtest/gtest.h>

#include "page/zoom.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/pairing.h"

class CursorPairing : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pairing_checked()) GTEST_SKIP() << "pairing is checked in debug and sanitizer builds";
        reset_all();
    }
};

// A show while up would save the arrow as the background; a hide while down puts back stale
// pixels once something was drawn there. A hide that repeats the last one changes nothing and
// passes: some commands hide the cursor and then call a step that hides it first thing.
TEST_F(CursorPairing, SecondShowOrStrayHideStops) {
    cursor_show();
    EXPECT_DEATH(cursor_show(), "veldine: cursor shown while already up");
    cursor_hide();
    cursor_hide();
    set_color(7);
    fill_rect(mouse_x, mouse_y, mouse_x + 2, mouse_y + 2);
    EXPECT_DEATH(cursor_hide(), "veldine: cursor hidden while not up");
    cursor_show();
    {
        const CursorHidden hidden;   // takes the cursor down for its life, then up again
        EXPECT_FALSE(cursor_up);
    }
    EXPECT_DEATH(cursor_show(), "cursor shown while already up");
}

TEST_F(CursorPairing, ViewFrameToo) {
    cursor_show();
    view_frame_show();
    EXPECT_DEATH(view_frame_show(), "veldine: view frame shown while already up");
    view_frame_hide();
    cursor_show();
    EXPECT_DEATH(view_frame_hide(), "veldine: view frame hidden while not up");
}
