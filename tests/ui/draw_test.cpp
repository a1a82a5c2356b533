/*
 * Draws rectangles on a cleared surface and reads single pixels back, to pin down which corner
 * orders the calls accept and that both corners are included.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/display.h"
#include "support/e2e.h"
#include "ui/draw.h"

class Draw : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }
};

TEST_F(Draw, RectanglesTakeCornersInAnyOrder) {
    set_color(3);
    fill_rect(5, 5, 2, 2);
    set_color(4);
    fill_rect(102, 2, 105, 5);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // Corners 5,5 and 2,2 cover 2 to 5 both ways, 4 by 4 pixels; the twin 100 columns to
            // the right, given in order, must match.
            bool in = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            ASSERT_EQ(get_pixel(x, y), in ? 3 : 0);
            ASSERT_EQ(get_pixel(100 + x, y), in ? 4 : 0);
        }
    set_color(6);
    frame_rect(20, 30, 10, 20);
    EXPECT_EQ(get_pixel(10, 20), 6);
    EXPECT_EQ(get_pixel(20, 30), 6);
    EXPECT_EQ(get_pixel(15, 20), 6);
    EXPECT_EQ(get_pixel(10, 25), 6);
    // Only the outline is drawn, so the middle keeps the background.
    EXPECT_EQ(get_pixel(15, 25), 0);
}

TEST_F(Draw, RecolorNeedsOrderedCorners) {
    set_color(3);
    fill_rect(0, 0, 9, 9);
    recolor_rect(8, 0, 2, 9, 3, 7);   // x1 > x2: nothing changes
    EXPECT_EQ(get_pixel(5, 5), 3);
    put_pixel(4, 4, 1);
    recolor_rect(2, 2, 8, 8, 3, 7);
    EXPECT_EQ(get_pixel(5, 5), 7);
    EXPECT_EQ(get_pixel(4, 4), 1);   // other colours stay
    EXPECT_EQ(get_pixel(1, 1), 3);
}
