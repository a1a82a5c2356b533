// The screen helpers every panel draws with: text in the UI colours, rectangles, icons.
#pragma once
#include <cstdint>

#include "ui/colors.h"
#include "ui/geometry.h"
#include "ui/icons.h"

void print_at(const char* text, int16_t x, int16_t y);
// Lines of text whose 16-pixel cells overlap, as lines 12 pixels apart do: every cell's background
// goes first, then the ink of all, so that no line's glyphs are cut off by a later line's cell.
struct TextLine {
    const char* text;
    int16_t x, y;
};
void print_lines(const TextLine* lines, int n);
void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void frame_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void recolor_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t from, uint8_t to);
void draw_icon(int16_t x, int16_t y, Icon n);
// The same over a named rectangle of the screen (ui/geometry.h); an icon at its top-left corner.
inline void fill_rect(const ScreenRect& r) { fill_rect(r.x, r.y, r.x2(), r.y2()); }
inline void frame_rect(const ScreenRect& r) { frame_rect(r.x, r.y, r.x2(), r.y2()); }
inline void recolor_rect(const ScreenRect& r, uint8_t from, uint8_t to) { recolor_rect(r.x, r.y, r.x2(), r.y2(), from, to); }
inline void draw_icon(const ScreenRect& r, Icon n) { draw_icon(r.x, r.y, n); }
