/*
 * Turns text, rectangles and icons into display calls. Rectangles arrive as two included corners
 * and leave as origin and size, hence each + 1; fills take the current drawing colour.
 */
#include "ui/draw.h"

#include <algorithm>
#include <cstring>

#include "platform/display.h"
#include "ui/icons.h"

void print_at(const char* text, int16_t x, int16_t y) { draw_text(x, y, text, UI_TEXT, UI_BACKGROUND); }

// A text's cell is 8 pixels a byte wide: a Hangul syllable is two bytes and 16 pixels.
void print_lines(const TextLine* lines, int n) {
    // The fills change the current colour, so the caller's is put back at the end.
    const uint8_t colour = get_color();
    set_color(UI_BACKGROUND);
    for (int i = 0; i < n; i++) {
        const int w = 8 * (int)std::strlen(lines[i].text);
        // Three bytes at x 10 give w = 24 and fill columns 10 to 33. Empty text must be skipped:
        // fill_rect would sort its reversed corners and paint two columns.
        if (w > 0) fill_rect(lines[i].x, lines[i].y, lines[i].x + w - 1, lines[i].y + 15);
    }
    for (int i = 0; i < n; i++) draw_text_ink(lines[i].x, lines[i].y, lines[i].text, UI_TEXT);
    set_color(colour);
}

void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // Corners may come in either order: x1 = 20, x2 = 10 gives left 10, width 11.
    int16_t left = std::min(x1, x2), right = std::max(x1, x2);
    int16_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    fill_block(left, top, right - left + 1, bottom - top + 1);
}

void frame_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int16_t left = std::min(x1, x2), right = std::max(x1, x2);
    int16_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    hline(left, top, right - left + 1);
    hline(left, bottom, right - left + 1);
    vline(left, top, bottom - top + 1);
    vline(right, top, bottom - top + 1);
}

// Corners must come in order; a rectangle given the other way round is empty.
void recolor_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t from, uint8_t to) {
    for (int x = x1; x <= x2; x++)
        for (int y = y1; y <= y2; y++)
            if (get_pixel(x, y) == from) put_pixel(x, y, to);
}

void draw_icon(int16_t x, int16_t y, Icon n) { put_block(x, y, icon_table[n].data()); }
