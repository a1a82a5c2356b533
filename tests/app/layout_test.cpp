/*
 * Checks the drawing calls and the built-in pictures directly, without running the editor. The
 * drawing tests set the current colour, draw, and read single pixels back from the display; they
 * count on the fixture's reset, since untouched pixels are expected to be 0. The picture tests
 * read the block bytes themselves: a four-byte header giving width and height, then one byte a
 * pixel, row by row.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/icons.h"
#include "app/layout.h"
#include "platform/display.h"
#include "support/e2e.h"

class Layout : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }
};

// Both corners belong to the rectangle: 5,5 to 2,2 fills the 4x4 pixels from 2 to 5 each way. The
// loops cover 8x8 so that a margin of untouched pixels is checked too.
TEST_F(Layout, RectanglesTakeCornersInAnyOrder) {
    set_color(3);
    fill_rect(5, 5, 2, 2);
    set_color(4);
    fill_rect(102, 2, 105, 5);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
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
    EXPECT_EQ(get_pixel(15, 25), 0);
}

// Unlike fill_rect, recolor_rect does not sort its corners, so a reversed pair is an empty area.
TEST_F(Layout, RecolorNeedsOrderedCorners) {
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

TEST_F(Layout, IconsAreRaisedButtonsWithTheirFaces) {
    for (int n = 0; n < ICON_COUNT; n++) {
        const uint8_t* icon = icon_table[n].data();
        ASSERT_EQ(block_width(icon), 16);
        ASSERT_EQ(block_height(icon), 16);
        auto at = [&](int r, int c) { return icon[4 + r * 16 + c]; };
        EXPECT_EQ(at(0, 0), 242) << n;
        EXPECT_EQ(at(1, 5), 242) << n;
        EXPECT_EQ(at(15, 7), 240) << n;
        EXPECT_EQ(at(7, 15), 240) << n;
        // The inner shade, 243, runs just inside the 240 edge at the bottom and right.
        if (n < 16 || n > 18) {   // 16..18 are pairs of half buttons
            EXPECT_EQ(at(14, 7), 243) << n;
            EXPECT_EQ(at(7, 14), 243) << n;
        }
        for (int i = 4; i < 4 + 256; i++) EXPECT_TRUE(icon[i] >= 240 && icon[i] <= 251) << n;
    }
    // Switched-on pictures differ from their plain twins only where the face shows.
    for (auto [plain, lit] : {std::pair{11, 25}, std::pair{28, 29}})
        for (int i = 4; i < 4 + 256; i++) {
            // A lit pixel may differ only by being 251 where the plain one is 241.
            uint8_t p = icon_table[plain][i], l = icon_table[lit][i];
            EXPECT_TRUE(p == l || (p == 241 && l == 251)) << plain;
        }
    // The loop above would also pass for identical twins; this face pixel at row 2, column 2
    // proves that the colour changes.
    EXPECT_EQ(icon_table[11][4 + 2 * 16 + 2], 241);
    EXPECT_EQ(icon_table[25][4 + 2 * 16 + 2], 251);
}

TEST_F(Layout, CursorArrowIsAsTabled) {
    const char* rows[8] = {"WW.....", "WRW....", "WRRW...", "WRRRW..", "WRRRRW.", "WRRWRRW", "WRW.WWW", "WWW...."};
    EXPECT_EQ(block_width(cursor_arrow.data()), 7);
    EXPECT_EQ(block_height(cursor_arrow.data()), 8);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 7; c++) {
            // Row 5, column 3 is W, for example, so byte 4 + 5 * 7 + 3 = 42 must be 254.
            uint8_t want = rows[r][c] == 'W' ? 254 : rows[r][c] == 'R' ? 246 : 0;
            EXPECT_EQ(cursor_arrow[4 + r * 7 + c], want) << r << "," << c;
        }
}
