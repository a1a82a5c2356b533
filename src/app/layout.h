// Screen layout, UI colours, icons and the screen helpers every panel draws with.
#pragma once
#include <cstdint>

// UI colours, palette entries 240..255.
enum : uint8_t {
    UI_BACKGROUND = 240, UI_TEXT = 241, UI_FRAME = 242, UI_SHADOW = 243,
    UI_BLUE = 244, UI_GREEN = 245, UI_RED = 246, UI_DARK_RED = 247, UI_DARK_GREEN = 248,
    UI_DARK_BLUE = 249, UI_YELLOW = 250, UI_ACTIVE = 251, UI_UNUSED = 252, UI_BLACK = 253,
    UI_WHITE = 254, UI_GRID = 255,
};
extern const uint8_t ui_colors[16][3];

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
void draw_icon(int16_t x, int16_t y, int n);
// Whether screen point (x, y) lies on the page, both edges included.
bool on_page(int32_t x, int32_t y);

void screen_layout();
void snap_selector_draw();
void icons_draw();
