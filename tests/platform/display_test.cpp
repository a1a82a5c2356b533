#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/display.h"
#include "platform/text.h"
#include "support/e2e.h"
#include "support/same_surface.h"
#include "ui/geometry.h"

class Display : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }
};

TEST_F(Display, PixelsOutsideTheSurfaceAreDroppedAndReadAsZero) {
    put_pixel(0, 486, 7);                 // just past the last row
    put_pixel(-1, 0, 7);                  // before the first pixel
    EXPECT_EQ(get_pixel(0, 486), 0);
    EXPECT_EQ(get_pixel(-5, 0), 0);
    put_pixel(1023, 0, 9);                // a negative x reads the end of the row above
    EXPECT_EQ(get_pixel(-1, 1), 9);
    set_color(5);
    hline(1000, 485, 100);                // runs past the surface's end are cut
    EXPECT_EQ(get_pixel(1023, 485), 5);
    vline(3, 480, 50);
    EXPECT_EQ(get_pixel(3, 485), 5);
}

TEST_F(Display, BlockRoundTripsOpaqueMaskedAndZoomed) {
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++) put_pixel(10 + x, 20 + y, (uint8_t)(y * 5 + x));   // pixel (0,0) is 0
    uint8_t block[block_bytes(5, 4)];
    get_block(10, 20, 5, 4, block);
    EXPECT_EQ(block_width(block), 5);
    EXPECT_EQ(block_height(block), 4);

    set_color(200);
    for (int y = 100; y < 110; y++) hline(100, y, 20);
    put_block(100, 100, block);
    put_block_masked(110, 100, block);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(get_pixel(100 + x, 100 + y), y * 5 + x);
            EXPECT_EQ(get_pixel(110 + x, 100 + y), (x == 0 && y == 0) ? 200 : y * 5 + x);
        }

    put_block_zoom(200, 200, block, 3);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 15; x++) ASSERT_EQ(get_pixel(200 + x, 200 + y), (y / 3) * 5 + x / 3);
    EXPECT_EQ(get_pixel(215, 200), 0);

    // A block reaching past the surface keeps what lies inside and never writes beyond it.
    put_block(1021, 483, block);
    EXPECT_EQ(get_pixel(1021, 485), 10);
}

TEST_F(Display, SetDacLoadsSixBitEntries) {
    uint8_t table[768];
    for (int i = 0; i < 768; i++) table[i] = (uint8_t)i;
    set_dac(0, 255, table);
    EXPECT_EQ(color_table[3 * 10 + 1], (3 * 10 + 1) & 63);
    EXPECT_EQ(color_table[767], 767 & 63);
}

// Glyph rows of 'A' in the font: 00 00 00 00 18 24 24 42 42 7E 42 42 42 42 00 00.
TEST_F(Display, AsciiTextUsesEightBySixteenGlyphs) {
    draw_text(0, 30, "A", 1, 2);
    const uint8_t rows[16] = {0, 0, 0, 0, 0x18, 0x24, 0x24, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0, 0};
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 8; c++) ASSERT_EQ(get_pixel(c, 30 + r), (rows[r] & (0x80 >> c)) ? 1 : 2) << r << "," << c;
    EXPECT_EQ(get_pixel(8, 30), 0);   // advanced 8, nothing drawn beyond
}

// Ink only: the glyph's set bits take the colour, every other pixel of its cell keeps what it
// showed, whether the cell lies inside the surface, runs off the end of a row, or is a Hangul box.
TEST_F(Display, InkOnlyTextKeepsThePixelsUnderTheGlyphs) {
    const uint8_t rows[16] = {0, 0, 0, 0, 0x18, 0x24, 0x24, 0x42, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0, 0};
    const char bad[] = {(char)0x84, (char)0x41, 0};
    struct Case { int16_t x; const char* text; } cases[] = {{0, "A"}, {SURFACE_W - 4, "A"}, {40, bad}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        set_color(9);
        fill_block(0, 30, SURFACE_W, 16);
        draw_text_ink(c.x, 30, c.text, 1);
        for (int r = 0; r < 16; r++)
            for (int k = 0; k < 16; k++) {
                const int x = c.x + k;
                if (x >= SURFACE_W) continue;
                const bool ink = c.text == bad ? r == 0 || r == 15 || k == 0 || k == 15 : k < 8 && (rows[r] & (0x80 >> k));
                ASSERT_EQ(get_pixel(x, 30 + r), ink ? 1 : 9) << r << "," << k;
            }
    }
}

TEST_F(Display, JohabCodesMapToHangulSyllables) {
    struct { uint16_t johab; int unicode; } cases[] = {
        {0x8861, 0xAC00},   // initial 2, medial 3, final 1: the first syllable
        {0xD3BD, 0xD7A3},   // the last syllable
        {0x8441, -1},       // fill initial: not a full syllable
        {0x8862, 0xAC01},
        {0x0861, -1},       // top bit clear
    };
    for (auto& c : cases) {
        EXPECT_EQ(johab_to_unicode(c.johab), c.unicode) << std::hex << c.johab;
        if (c.unicode > 0) {
            EXPECT_EQ(unicode_to_johab(c.unicode), c.johab);
        }
    }
    for (int u = 0xAC00; u <= 0xD7A3; u += 97) EXPECT_EQ(johab_to_unicode(unicode_to_johab(u)), u);
}

TEST_F(Display, HangulTextDrawsSixteenWideGlyphsAndBoxesForBadCodes) {
    // U+AC00's first glyph row with ink is row 4: 0x0010 (one pixel at column 11).
    const char text[] = {(char)0x88, (char)0x61, 'A', 0};
    draw_text(0, 0, text, 1, 2);
    EXPECT_EQ(get_pixel(11, 2), 1);   // unifont AC00 row 2 = 0x0010
    EXPECT_EQ(get_pixel(10, 2), 2);
    EXPECT_EQ(get_pixel(16 + 3, 4), 1);   // 'A' follows 16 pixels later

    const char bad[] = {(char)0x84, (char)0x41, 0};
    draw_text(100, 0, bad, 1, 2);
    EXPECT_EQ(get_pixel(100, 0), 1);
    EXPECT_EQ(get_pixel(115, 15), 1);
    EXPECT_EQ(get_pixel(107, 7), 2);

    // A lead byte with nothing after it ends the text.
    const char cut[] = {'A', (char)0x88, 0};
    set_color(9);
    hline(300, 0, 40);
    draw_text(300, 0, cut, 1, 2);
    EXPECT_EQ(get_pixel(310, 0), 9);
}

TEST_F(Display, VerticalLineSetsMatchSingleLines) {
    set_color(7);
    vlines(10, 5, 4, 3, 6);
    set_color(8);
    for (int k = 0; k < 4; k++) vline(110 + k * 5, 3, 6);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 40; x++) ASSERT_EQ(get_pixel(10 + x, y) == 7, get_pixel(110 + x, y) == 8) << x << "," << y;
    set_color(9);
    vlines(1020, 2, 3, 480, 10);   // reaches past the surface: what lies inside is drawn
    EXPECT_EQ(get_pixel(1020, 485), 9);
    EXPECT_EQ(get_pixel(1022, 480), 9);
}

namespace {

// Blocks read and written pixel by pixel, as the surface's linear layout defines them.
long linear(int x, int y) { return (long)y * SURFACE_W + x; }
bool on_surface(long at) { return at >= 0 && at < (long)SURFACE_W * SURFACE_H; }

std::vector<uint8_t> block_by_pixels(int x, int y, int w, int h) {
    std::vector<uint8_t> b{uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) b.push_back(on_surface(linear(x, y + r) + c) ? surface[linear(x, y + r) + c] : 0);
    return b;
}

void put_by_pixels(int x, int y, const std::vector<uint8_t>& b) {
    const int w = b[0] | b[1] << 8, h = b[2] | b[3] << 8;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            if (on_surface(linear(x, y + r) + c)) surface[linear(x, y + r) + c] = b[4 + r * w + c];
}

}  // namespace

// Widths on both sides of each size the row moves treat apart, one row and 17 rows high, placed
// inside the surface, across a row's end, at a negative x, past the first and the last row;
// copies also onto themselves shifted a little.
TEST_F(Display, BlocksAndCopiesMatchPixelByPixelAnywhere) {
    std::mt19937 random(14);
    std::vector<uint8_t> start(SURFACE_W * SURFACE_H);
    for (uint8_t& b : start) b = uint8_t(random());
    const int places[][2] = {{page_x, page_y}, {1000, 100}, {-20, 50}, {3, 478}, {600, -5}, {0, 0}, {1023, 485}};
    const int shifts[][2] = {{0, 0}, {-3, 0}, {0, 1}, {5, -2}};
    for (int w : {1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65})
        for (int h : {1, 17})
            for (const auto& at : places) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << at[0] << "," << at[1]);
                const int x = at[0], y = at[1], to_x = (x + 211) % 700, to_y = (y + 97) % 400;
                std::vector<uint8_t> got(block_bytes(w, h)), want;
                ASSERT_TRUE(same_surface(
                    start, [&] { want = block_by_pixels(x, y, w, h); },
                    [&] { get_block(x, y, w, h, got.data()); }));
                ASSERT_EQ(got, want);
                ASSERT_TRUE(same_surface(
                    start, [&] { put_by_pixels(x, y, want); }, [&] { put_block(x, y, want.data()); }));
                ASSERT_TRUE(same_surface(
                    start, [&] { put_by_pixels(to_x, to_y, block_by_pixels(x, y, w, h)); },
                    [&] { copy_rect(x, y, w, h, to_x, to_y); }));
                for (const auto& d : shifts)
                    ASSERT_TRUE(same_surface(
                        start, [&] { put_by_pixels(x + d[0], y + d[1], block_by_pixels(x, y, w, h)); },
                        [&] { copy_rect(x, y, w, h, x + d[0], y + d[1]); }))
                        << "shifted by " << d[0] << "," << d[1];
            }
}
