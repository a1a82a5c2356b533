/*
 * Reads the icon and cursor blocks byte by byte: four header bytes, then the pixels row by row, so
 * a pixel sits at 4 + row * width + column. The checks cover the button edges, the colours used
 * and the arrow's shape.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/display.h"
#include "ui/icons.h"

TEST(Icons, RaisedButtonsWithTheirFaces) {
    for (int n = 0; n < ICON_COUNT; n++) {
        const uint8_t* icon = icon_table[n].data();
        // The size is asserted first because the lookup below assumes rows of 16.
        ASSERT_EQ(block_width(icon), 16);
        ASSERT_EQ(block_height(icon), 16);
        auto at = [&](int r, int c) { return icon[4 + r * 16 + c]; };
        EXPECT_EQ(at(0, 0), 242) << n;
        EXPECT_EQ(at(1, 5), 242) << n;
        EXPECT_EQ(at(15, 7), 240) << n;
        EXPECT_EQ(at(7, 15), 240) << n;
        if (n < 16 || n > 18) {   // 16..18 are pairs of half buttons
            EXPECT_EQ(at(14, 7), 243) << n;
            EXPECT_EQ(at(7, 14), 243) << n;
        }
        for (int i = 4; i < 4 + 256; i++) EXPECT_TRUE(icon[i] >= 240 && icon[i] <= 251) << n;
    }
    // Switched-on pictures differ from their plain twins only where the face shows.
    for (auto [plain, lit] : {std::pair{11, 25}, std::pair{28, 29}})
        for (int i = 4; i < 4 + 256; i++) {
            uint8_t p = icon_table[plain][i], l = icon_table[lit][i];
            EXPECT_TRUE(p == l || (p == 241 && l == 251)) << plain;
        }
    // The loop above would also pass for two identical pictures; this pixel, at offset 4 + 34 =
    // 38, proves that the face of this pair changes.
    EXPECT_EQ(icon_table[11][4 + 2 * 16 + 2], 241);
    EXPECT_EQ(icon_table[25][4 + 2 * 16 + 2], 251);
}

TEST(Icons, CursorArrowIsAsTabled) {
    const char* rows[8] = {"WW.....", "WRW....", "WRRW...", "WRRRW..", "WRRRRW.", "WRRWRRW", "WRW.WWW", "WWW...."};
    EXPECT_EQ(block_width(cursor_arrow.data()), 7);
    EXPECT_EQ(block_height(cursor_arrow.data()), 8);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 7; c++) {
            // A dot in the table means colour 0.
            uint8_t want = rows[r][c] == 'W' ? 254 : rows[r][c] == 'R' ? 246 : 0;
            EXPECT_EQ(cursor_arrow[4 + r * 7 + c], want) << r << "," << c;
        }
}
