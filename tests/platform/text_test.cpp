// Text written straight into the surface row by row must match, pixel for pixel, what put_pixel
// would write, wherever the text lies: wholly inside, across a row end, or off either end of the
// surface.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/display.h"
#include "support/e2e.h"

extern const uint8_t font_ascii[95][16];
extern const uint8_t font_hangul[11172][32];

namespace {

// The surface that drawing one glyph of w x 16 at (x, y) pixel by pixel through put_pixel gives.
std::vector<uint8_t> reference(int16_t x, int16_t y, const uint8_t* rows, int bytes_per_row) {
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < bytes_per_row * 8; c++) {
            uint8_t bits = rows[r * bytes_per_row + c / 8];
            put_pixel(x + c, y + r, (bits & (0x80 >> (c % 8))) ? 1 : 2);
        }
    return std::vector<uint8_t>(surface, surface + sizeof surface);
}

TEST(Text, GlyphsAnywhereMatchPixelByPixelDrawing) {
    const char hangul[] = {(char)0x88, (char)0x61, 0};   // U+AC00, 16 wide
    struct { int16_t x, y; } places[] = {
        {100, 100},      // wholly inside
        {1020, 10},      // across a row end: the rest lands at the start of the next row
        {-4, 0},         // the first row starts before the surface; the others reach the row above
        {-3000, 3},      // far left: rows 0..2 fall before the surface
        {1010, 478},     // the last rows run past the surface's end
        {5, 480},        // rows from 486 on are dropped
        {0, -8},         // rows above the surface are dropped
        {32760, 0},      // the glyph's columns pass 32767 and wrap as 16-bit coordinates
        {32767, 32767},  // every row wraps
    };
    for (auto p : places) {
        for (bool wide : {false, true}) {
            reset_all();
            const uint8_t* rows = wide ? font_hangul[0] : font_ascii['W' - 0x20];
            std::vector<uint8_t> want = reference(p.x, p.y, rows, wide ? 2 : 1);
            reset_all();
            draw_text(p.x, p.y, wide ? hangul : "W", 1, 2);
            ASSERT_EQ(std::memcmp(surface, want.data(), sizeof surface), 0) << p.x << "," << p.y << " wide " << wide;
        }
    }
}

}  // namespace
