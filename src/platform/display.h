// Display services: the 1024x486 surface of colour indices (640x480 shown), the colour table,
// pixel, run and Block operations, text, and the retrace wait.
#pragma once
#include <cstdint>

constexpr int SURFACE_W = 1024;
constexpr int SURFACE_H = 486;
constexpr int SHOWN_W = 640;
constexpr int SHOWN_H = 480;

// A Block: 16-bit width, 16-bit height (little-endian), then height rows of width bytes.
constexpr int block_bytes(int w, int h) { return 4 + w * h; }
int block_width(const uint8_t* block);
int block_height(const uint8_t* block);

extern uint8_t surface[SURFACE_W * SURFACE_H];
extern uint8_t color_table[768];   // 256 entries of r, g, b, each 0..63
extern int adapter_number;

// What the screen shows. The tools read the page from the surface, so a layer that is to show
// over it without being in it (the bank overlay) is composed into a copy of the surface when a
// frame is shown: the window host and the script's `shot` show frame_shown(), which is the surface
// itself while no layer is set. A layer returns the frame to show, rows SURFACE_W bytes apart.
extern const uint8_t* (*frame_layer)();
inline const uint8_t* frame_shown() { return frame_layer ? frame_layer() : surface; }
// The colour table the screen shows with: color_table itself, or, while a view of the colours is
// set (the console's view), the table it makes of color_table when a frame is shown. The tools,
// the palette and the files never see it.
extern const uint8_t* (*table_layer)();
inline const uint8_t* table_shown() { return table_layer ? table_layer() : color_table; }

// Pixel (x, y) is element y*1024 + x; an element outside the surface is dropped on write and
// reads as 0, so a negative x reaches the end of the row above as on the real card. Inline: the
// fill and the tools read and write pixel by pixel.
inline void put_pixel(int16_t x, int16_t y, uint8_t colour) {
    const long at = (long)y * SURFACE_W + x;
    if (at >= 0 && at < (long)SURFACE_W * SURFACE_H) surface[at] = colour;
}
inline uint8_t get_pixel(int16_t x, int16_t y) {
    const long at = (long)y * SURFACE_W + x;
    return at >= 0 && at < (long)SURFACE_W * SURFACE_H ? surface[at] : 0;
}
void hline(int16_t x, int16_t y, int n);
void vline(int16_t x, int16_t y, int n);
// `count` vertical lines of n pixels from row y in the current colour, the first at column x and
// each next `spacing` columns on. They are drawn row by row: on a surface whose rows are 1024 bytes
// apart, a column walk hits the same few cache sets again and again.
void vlines(int16_t x, int spacing, int count, int16_t y, int n);
// w x h pixels in the current colour from (left, top): the rows of hline, with the bounds checked once.
void fill_block(int16_t left, int16_t top, int w, int h);
// Whether the w x h rectangle at (x, y) lies inside the surface without crossing a row's end: a
// loop that checks this once may then read and write those rows of `surface` directly.
bool surface_holds(int x, int y, int w, int h);
void set_color(uint8_t colour);
uint8_t get_color();
void get_block(int16_t x, int16_t y, int w, int h, uint8_t* block);
void put_block(int16_t x, int16_t y, const uint8_t* block);
// The w x h rectangle at (from_x, from_y) copied to (to_x, to_y), as get_block and put_block
// through a Block would, but without one.
void copy_rect(int16_t from_x, int16_t from_y, int w, int h, int16_t to_x, int16_t to_y);
void put_block_masked(int16_t x, int16_t y, const uint8_t* block);
void put_block_zoom(int16_t x, int16_t y, const uint8_t* block, int factor);
void draw_text(int16_t x, int16_t y, const char* text, uint8_t fg, uint8_t bg);
// The glyphs' ink only: the pixels of their cells that no glyph sets keep what they show.
void draw_text_ink(int16_t x, int16_t y, const char* text, uint8_t fg);
// Glyph rows first_row .. first_row + rows - 1 of the text's 16-pixel cells only, the first of them
// on screen row y, and no pixel right of column `right`: a line cut to a band lower than its glyphs.
void draw_text_cut(int16_t x, int16_t y, const char* text, uint8_t fg, uint8_t bg, int first_row, int rows,
                   int16_t right);
void set_dac(int first, int last, const uint8_t* table);
void wait_retrace();

// Mode control, used by start-up and shut-down only.
int mode_get();
bool svga_check();
void svga_enter();
bool row_width_set(int width);
void adapter_detect();
void display_start(int x, int y);
void mode_set(int mode);
constexpr int MODE_TEXT = 3;
constexpr int MODE_SVGA = 0x101;

void display_reset();
