#include "platform/present.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"

TEST(PresentConvert, WidensSixBitComponentsAndKeepsFullAlpha) {
    struct Case {
        uint8_t r, g, b;
        uint32_t argb;
    } cases[] = {
        {0, 0, 0, 0xFF000000},
        {63, 63, 63, 0xFFFFFFFF},
        {1, 16, 32, 0xFF044182},   // 1 -> 4, 16 -> 65, 32 -> 130
        {63, 0, 21, 0xFFFF0055},
        {64 + 5, 128, 255, 0xFF1400FF},   // the DAC keeps the low six bits only
    };
    for (const Case& c : cases) {
        uint8_t entry[3] = {c.r, c.g, c.b};
        EXPECT_EQ(present_argb(entry), c.argb) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(PresentConvert, ReadsShownRowsThroughTheTable) {
    std::vector<uint8_t> screen(SURFACE_W * SURFACE_H, 0);
    std::vector<uint8_t> table(768, 0);
    std::vector<uint32_t> argb(SHOWN_W * SHOWN_H, 0x12345678);
    table[3 * 7 + 0] = 63;          // 7: red
    table[3 * 200 + 2] = 63;        // 200: blue
    table[3 * 255 + 1] = 32;        // 255: half green
    screen[0] = 7;
    screen[639] = 200;              // last shown pixel of row 0
    screen[640] = 255;              // not shown: must not reach row 1
    screen[1 * SURFACE_W] = 255;    // first pixel of row 1
    screen[479 * SURFACE_W + 639] = 7;
    screen[480 * SURFACE_W] = 200;  // below the shown area

    present_convert(screen.data(), table.data(), argb.data());

    EXPECT_EQ(argb[0], 0xFFFF0000u);
    EXPECT_EQ(argb[639], 0xFF0000FFu);
    EXPECT_EQ(argb[640], 0xFF008200u);
    EXPECT_EQ(argb[641], 0xFF000000u);
    EXPECT_EQ(argb[479 * SHOWN_W + 639], 0xFFFF0000u);
    EXPECT_EQ(argb[479 * SHOWN_W + 638], 0xFF000000u);
    // Every pixel was written: nothing of the fill pattern is left.
    for (uint32_t p : argb) ASSERT_NE(p, 0x12345678u);
}
