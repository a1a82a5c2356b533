// The pattern map's cell format and numbering, the map window drawing and its scroll limits,
// drawn straight into the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "map/map_test_util.h"
#include "map/map_view.h"
#include "support/same_surface.h"
#include "support/text_check.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

using namespace map_test;

namespace {

struct MapView : ::testing::Test {
    void SetUp() override {
        reset_all();
        paint_page();
        map_screen();
    }
    static int cell_x(int c) { return 8 + 16 * c; }
    static int cell_y(int r) { return 38 + 16 * r; }
};

TEST(PatternNumbering, ReservedBitsIgnoredAndLargeNumbersWrapToThePage) {
    reset_all();
    struct Case { uint16_t value; int px, py; } cases[] = {
        {1, 16, 0},
        {17, 16, 16},
        {17 | 0x2000, 16, 16},        // reserved bit 13
        {17 | 0xE000, 16, 16},        // all three reserved bits
        {255, 240, 240},
        {256, 0, 0},                  // the top-left square, which 0 cannot name
        {256 + 18, 32, 16},
        {0x1FFF, 240, 240},           // largest number: 8191
        {0x1000 + 35, 48, 32},        // 4096 + 35
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(pattern_page_x(c.value), page_x + c.px);
        EXPECT_EQ(pattern_page_y(c.value), page_y + c.py);
    }
}

TEST(PatternNumbering, TableNamesEachPageSquareRowMajor) {
    reset_all();
    map_screen();
    EXPECT_EQ(pattern_table_ready, 1);
    EXPECT_EQ(pattern_table[0][0], 0);
    EXPECT_EQ(pattern_table[2][1], 18);
    EXPECT_EQ(pattern_table[15][0], 15);
    EXPECT_EQ(pattern_table[0][15], 240);
    EXPECT_EQ(pattern_table[15][15], 255);
}

TEST_F(MapView, EmptyMapShowsEmptyCellsFramedAndCaptioned) {
    for (int r = 0; r < 14; r++)
        for (int c = 0; c < 20; c++) ASSERT_TRUE(square_is_empty_cell(cell_x(c), cell_y(r))) << c << "," << r;
    // The frame in 248 one pixel outside the window on all four sides.
    for (int x = 7; x <= 328; x++) {
        EXPECT_EQ(pixel(x, 37), UI_DARK_GREEN);
        EXPECT_EQ(pixel(x, 262), UI_DARK_GREEN);
    }
    for (int y = 37; y <= 262; y++) {
        EXPECT_EQ(pixel(7, y), UI_DARK_GREEN);
        EXPECT_EQ(pixel(328, y), UI_DARK_GREEN);
    }
    // Lines 12 pixels apart share 4 pixel rows; every glyph of every caption shows whole.
    EXPECT_TRUE(lines_shown({{"MAP-SIZE X:0 - 511", 8, 284}, {"MAP-SIZE Y:0 - 511", 8, 296},
                             {"EDIX-000", 8, 312}, {"EDIY-000", 8, 324}, {"FILE NAME:", 96, 20},
                             {"NONAME  .P-N", 176, 20}, {"COPY", 280, 274}, {"LOAD", 280, 298},
                             {"SAVE", 280, 310}, {"QUIT", 280, 322}}));
}

TEST_F(MapView, CellsShowTheirPageSquaresOverTheGrid) {
    map_at(0, 0) = 17;
    map_at(1, 0) = 17 | 0x2000;
    map_at(2, 1) = 17 | 0x4000;
    map_at(3, 1) = 17 | 0x8000;
    map_at(19, 13) = 256;
    map_at(5, 3) = 0xE000 | 255;
    map_redraw();
    EXPECT_TRUE(square_shows(cell_x(0), cell_y(0), 16, 16));
    // Bits 13 and 14 mirror the square (on purpose, beyond the first map view, where they were
    // ignored); bit 15 is still ignored.
    EXPECT_TRUE(square_shows(cell_x(1), cell_y(0), 16, 16, 0x2000));
    EXPECT_FALSE(square_shows(cell_x(1), cell_y(0), 16, 16));
    EXPECT_TRUE(square_shows(cell_x(2), cell_y(1), 16, 16, 0x4000));
    EXPECT_TRUE(square_shows(cell_x(3), cell_y(1), 16, 16));
    EXPECT_TRUE(square_shows(cell_x(19), cell_y(13), 0, 0));
    EXPECT_TRUE(square_shows(cell_x(5), cell_y(3), 240, 240, 0x6000));
    EXPECT_TRUE(square_is_empty_cell(cell_x(2), cell_y(0)));
}

TEST_F(MapView, WindowShowsTheCellsAtTheScrollPosition) {
    map_at(492, 498) = 3;
    map_at(511, 511) = 18;
    map_at(491, 498) = 5;   // one column left of the window
    edix = 492;
    ediy = 498;
    map_redraw();
    EXPECT_TRUE(square_shows(cell_x(0), cell_y(0), 48, 0));
    EXPECT_TRUE(square_shows(cell_x(19), cell_y(13), 32, 16));
    for (int r = 0; r < 14; r++)
        for (int c = 0; c < 20; c++)
            if (!(c == 0 && r == 0) && !(c == 19 && r == 13)) {
                ASSERT_TRUE(square_is_empty_cell(cell_x(c), cell_y(r))) << c << "," << r;
            }
    EXPECT_TRUE(lines_shown({{"EDIX-492", 8, 312}, {"EDIY-498", 8, 324}}));
}

TEST_F(MapView, ScrollStopsAtTheLimitsButStillRedraws) {
    struct Case { void (*scroll)(); int16_t x0, y0, x1, y1; } cases[] = {
        {map_scroll_right, 491, 0, 492, 0}, {map_scroll_right, 492, 0, 492, 0},
        {map_scroll_left, 1, 0, 0, 0},      {map_scroll_left, 0, 0, 0, 0},
        {map_scroll_down, 0, 497, 0, 498},  {map_scroll_down, 0, 498, 0, 498},
        {map_scroll_up, 0, 1, 0, 0},        {map_scroll_up, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0);
        edix = c.x0;
        ediy = c.y0;
        map_at(c.x1, c.y1) = 20;
        set_color(UI_RED);
        fill_rect(8, 38, 327, 261);   // anything the redraw must paint over
        c.scroll();
        EXPECT_EQ(edix, c.x1);
        EXPECT_EQ(ediy, c.y1);
        EXPECT_TRUE(square_shows(cell_x(0), cell_y(0), 64, 16));
        EXPECT_TRUE(square_is_empty_cell(cell_x(1), cell_y(1)));
        map_at(c.x1, c.y1) = 0;
    }
}

TEST_F(MapView, StatusShowsTheMapCellUnderTheCursorOrTheLastOne) {
    edix = 10;
    ediy = 200;
    struct Case { int32_t x, y; const char *xs, *ys, *xx, *yy; } cases[] = {
        {8, 38, "008", "038", "010", "200"},
        {327, 261, "327", "261", "029", "213"},
        {400, 300, "400", "300", "029", "213"},   // outside: the cell last under the cursor
        {23, 54, "023", "054", "010", "201"},
        {328, 100, "328", "100", "010", "201"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        mouse_x = c.x;
        mouse_y = c.y;
        map_status();
        EXPECT_TRUE(text_at(32, 0, c.xs));
        EXPECT_TRUE(text_at(80, 0, c.ys));
        EXPECT_TRUE(text_at(136, 0, c.xx));
        EXPECT_TRUE(text_at(192, 0, c.yy));
    }
}

TEST_F(MapView, CursorWithHeldImageComesOffWithoutATraceAtTheScreensEdges) {
    for (int i = 0; i < 256; i++) held_image[4 + i] = uint8_t(200 + i % 7);
    held_image[0] = 16; held_image[2] = 16;
    held_image[4] = 0;   // colour 0 is drawn too: the image is opaque
    held_pattern = 18;
    struct Spot { int32_t x, y; } spots[] = {{4, 16}, {630, 470}, {100, 100}, {330, 260}};
    for (const Spot& s : spots) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        std::vector<uint8_t> before(surface, surface + SURFACE_W * SURFACE_H);
        mouse_x = s.x;
        mouse_y = s.y;
        map_cursor_show();
        EXPECT_EQ(pixel(s.x - 4, s.y - 4), 0);
        EXPECT_EQ(pixel(s.x + 11, s.y + 11), 200 + 255 % 7);
        EXPECT_EQ(pixel(s.x, s.y), UI_WHITE);            // the arrow's tip above the image
        EXPECT_EQ(pixel(s.x + 1, s.y + 1), UI_RED);
        EXPECT_EQ(pixel(s.x + 6, s.y), 200 + (4 * 16 + 10) % 7);   // the arrow's clear pixel
        map_cursor_hide();
        EXPECT_TRUE(std::equal(before.begin(), before.end(), surface));
    }
}

// The redraw as first written, kept to check the screen-to-screen copy against: each pattern read
// whole into a scratch cell, then written, pixel by pixel; the empty cell's picture likewise.
void first_map_redraw() {
    for (int r = 0; r < 14; r++)
        for (int c = 0; c < 20; c++) {
            const uint16_t v = map_at(edix + c, ediy + r);
            uint8_t cell[256];
            // Bits 13 and 14 mirror the square left-right and up-down.
            const int fx = (v & 0x2000) ? 15 : 0, fy = (v & 0x4000) ? 15 : 0;
            for (int i = 0; i < 256; i++)
                cell[i] = v != 0 ? get_pixel(pattern_page_x(v) + (i % 16 ^ fx), pattern_page_y(v) + (i / 16 ^ fy))
                                 : empty_image[4 + i];
            for (int i = 0; i < 256; i++) put_pixel(8 + 16 * c + i % 16, 38 + 16 * r + i / 16, cell[i]);
        }
    char x_text[8], y_text[8];
    std::snprintf(x_text, sizeof x_text, "%03d", edix);
    std::snprintf(y_text, sizeof y_text, "%03d", ediy);
    const TextLine numbers[] = {{x_text, 48, 312}, {y_text, 48, 324}};
    print_lines(numbers, 2);
}

// A random map (a quarter of it empty, reserved bits set at random) on a random surface, at every
// column and every row the window can scroll to.
TEST(MapRedraw, MatchesTheFirstRedrawAtEveryScrollPosition) {
    reset_all();
    map_screen();
    std::mt19937 random(14);
    for (uint16_t& v : pattern_map) v = random() % 4 == 0 ? 0 : uint16_t(random());
    for (int i = 0; i < 256; i++) empty_image[4 + i] = uint8_t(random());
    std::vector<uint8_t> start(SURFACE_W * SURFACE_H);
    for (uint8_t& b : start) b = uint8_t(random());
    std::vector<std::pair<int, int>> scrolls;
    for (int x = 0; x <= 492; x++) scrolls.push_back({x, int(random() % 499)});
    for (int y = 0; y <= 498; y++) scrolls.push_back({int(random() % 493), y});
    for (const auto& [x, y] : scrolls) {
        SCOPED_TRACE(testing::Message() << "edix " << x << ", ediy " << y);
        edix = x;
        ediy = y;
        ASSERT_TRUE(same_surface(start, first_map_redraw, map_redraw));
    }
}

}  // namespace
