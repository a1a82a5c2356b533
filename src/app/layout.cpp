#include "app/layout.h"

#include <algorithm>
#include <cstring>

#include "app/icons.h"
#include "app/poll.h"
#include "app/startup.h"
#include "files/browser.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/panels.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"

const uint8_t ui_colors[16][3] = {
    {0, 22, 14},  {56, 56, 56}, {40, 40, 40}, {16, 16, 16}, {8, 8, 56},   {8, 56, 8},
    {56, 8, 8},   {32, 8, 8},   {8, 32, 8},   {8, 8, 32},   {48, 48, 0},  {56, 24, 56},
    {56, 56, 56}, {0, 0, 0},    {63, 63, 63}, {11, 22, 33},
};

void print_at(const char* text, int16_t x, int16_t y) { draw_text(x, y, text, UI_TEXT, UI_BACKGROUND); }

// A text's cell is 8 pixels a byte wide: a Hangul syllable is two bytes and 16 pixels.
void print_lines(const TextLine* lines, int n) {
    const uint8_t colour = get_color();
    set_color(UI_BACKGROUND);
    for (int i = 0; i < n; i++) {
        const int w = 8 * (int)std::strlen(lines[i].text);
        if (w > 0) fill_rect(lines[i].x, lines[i].y, lines[i].x + w - 1, lines[i].y + 15);
    }
    for (int i = 0; i < n; i++) draw_text_ink(lines[i].x, lines[i].y, lines[i].text, UI_TEXT);
    set_color(colour);
}

void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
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

void draw_icon(int16_t x, int16_t y, int n) { put_block(x, y, icon_table[n].data()); }

bool on_page(int32_t x, int32_t y) {
    return x >= page_x && x <= page_x + 255 && y >= page_y && y <= page_y + 255;
}

void snap_selector_draw() {
    print_at(" 1D  8D 16D", 100, 350);
    int16_t box_x = snap_step == 1 ? 100 : snap_step == 8 ? 132 : 164;
    recolor_rect(box_x, 350, box_x + 23, 361, UI_BACKGROUND, UI_GREEN);
}

void icons_draw() {
    for (int i = 0; i < 16; i++) draw_icon(354, 20 + 16 * i, i);
    draw_icon(355, 332, 16);
    draw_icon(371, 332, 17);
    draw_icon(387, 332, 18);
    draw_icon(335, 290, 23);
    draw_icon(335, 312, 24);
    for (int k = 0; k < 4; k++) draw_icon(10 + 16 * k, 350, 19 + k);
    draw_icon(354, 212, 28);
    for (int c = 0; c < 16; c++)
        for (int r = 0; r < 8; r++) draw_icon(377 + 16 * c, 350 + 16 * r, 15);
}

void screen_layout() {
    set_color(UI_BACKGROUND);
    fill_rect(0, 0, 639, 479);
    status_update();
    set_color(UI_FRAME);
    frame_rect(226, 0, 243, 12);
    set_color((uint8_t)draw_color);
    fill_rect(228, 2, 241, 10);
    set_color(UI_FRAME);
    frame_rect(page_x - 2, page_y - 2, page_x + 257, page_y + 257);
    set_color(0);
    fill_rect(page_x, page_y, page_x + 255, page_y + 255);
    palette_column_draw();
    color_grid_draw();
    icons_draw();
    print_at("X=    Y=    XX=    YY=", 16, 0);
    print_at("FILE NAME :", 420, 0);
    print_at(name_display(file_name, FILE_NAME_COLUMNS).c_str(), 516, 0);
    snap_selector_draw();
    int16_t s = zoom_cells * cell_px;
    set_color(UI_FRAME);
    frame_rect(zoom_x, zoom_y, zoom_x + s, zoom_y + s);
    palette_init();
    rgb_panel_refresh();
}
