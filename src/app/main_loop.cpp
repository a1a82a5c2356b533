#include "app/main_loop.h"

#include "app/layout.h"
#include "app/poll.h"
#include "files/browser.h"
#include "map/map_editor.h"
#include "page/bank_check.h"
#include "page/block_copy.h"
#include "page/line_tool.h"
#include "page/pen.h"
#include "page/transform.h"
#include "page/zoom.h"
#include "palette/panels.h"
#include "palette/rgb_editor.h"
#include "app/startup.h"
#include "platform/display.h"

namespace {

constexpr uint16_t KEY_ESC = 27, KEY_ALT_X = 301;

struct KeyCommand {
    uint16_t code;
    void (*run)();
};

// Key table of the idle loop; Esc and Alt+X end the loop and are tested before it.
const KeyCommand key_table[] = {
    {9, zoom_level_up},   {13, bank_check},  {271, zoom_level_down}, {294, file_browser},
    {315, scroll_up},     {316, scroll_down}, {317, scroll_left},    {318, scroll_right},
    {322, map_editor},    {328, view_up},     {331, view_left},      {333, view_right},
    {336, view_down},     {339, line_tool},   {360, mirror_x},       {361, mirror_y},
};

void toolbar_nothing() {}

// Toolbar rows 0..15, top to bottom.
void (*const toolbar_table[16])() = {
    scroll_up, scroll_down, scroll_left, scroll_right, mirror_x,    mirror_y,     rotate_left,     rotate_right,
    block_copy_masked, toolbar_nothing, block_copy, fill_toggle, line_tool, file_browser, toolbar_nothing,
    toolbar_nothing,
};

void (*const zoom_button_table[4])() = {zoom_level_up, zoom_level_down, cell_grow, cell_shrink};

void rgb_slider_red() { rgb_slider(CHANNEL_RED); }
void rgb_slider_green() { rgb_slider(CHANNEL_GREEN); }
void rgb_slider_blue() { rgb_slider(CHANNEL_BLUE); }
void column_scroll_up() { palette_column_scroll(-16); }
void column_scroll_down() { palette_column_scroll(16); }

}  // namespace

void fill_toggle() {
    cursor_hide();
    if (fill_mode == 0) {
        fill_mode = 1;
        draw_icon(354, 196, 25);
    } else {
        fill_mode = 0;
        draw_icon(354, 196, 11);
    }
    cursor_show();
}

void toolbar_click() {
    int row = (mouse_y - 20) / 16;
    if (row >= 0 && row < 16) toolbar_table[row]();
}

void zoom_buttons() {
    int k = (mouse_x - 10) / 16;
    if (k >= 0 && k < 4) zoom_button_table[k]();
}

void snap_select() {
    static const int16_t steps[3] = {1, 8, 16};
    int k = (mouse_x - 100) / 32;
    if (k < 0 || k > 2) return;
    snap_step = steps[k];
    cursor_hide();
    snap_selector_draw();
    cursor_show();
}

void left_click() {
    left_held = 1;
    const int x = mouse_x, y = mouse_y;
    const int s = zoom_cells * cell_px;
    // The screen regions in the order they are tested; the first that holds the cursor runs.
    struct Region {
        int x1, x2, y1, y2;
        void (*run)();
        bool repeat;   // clear the latch afterwards, so the command runs again while held
    };
    const Region regions[] = {
        {zoom_x, zoom_x + s - 2, zoom_y, zoom_y + s - 2, pen_click, false},
        {335, 348, 20, 275, palette_column_pick, false},
        {100, 187, 350, 361, snap_select, false},
        {page_x, page_x + 255, page_y, page_y + 255, view_jump, false},
        {355, 402, 332, 347, rgb_step, false},
        {356, 368, 297, 328, rgb_slider_red, true},
        {372, 384, 297, 328, rgb_slider_green, true},
        {388, 400, 297, 328, rgb_slider_blue, true},
        {354, 369, 20, 275, toolbar_click, false},
        {335, 350, 290, 305, column_scroll_up, false},
        {335, 350, 312, 327, column_scroll_down, false},
        {408, 631, 282, 337, grid_pick, false},
        {10, 73, 350, 365, zoom_buttons, false},
        {580, 595, 350, 365, swap_colors, false},
        {596, 611, 448, 463, greyscale_bank, false},
    };
    for (const Region& r : regions) {
        if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) {
            r.run();
            if (r.repeat) left_held = 0;
            return;
        }
    }
}

void pick_color() {
    const int s = zoom_cells * cell_px;
    if (mouse_x >= zoom_x && mouse_x <= zoom_x + s - 1 && mouse_y >= zoom_y && mouse_y <= zoom_y + s - 1) {
        cursor_hide();
        cell_x = (mouse_x - zoom_x) / cell_px;
        cell_y = (mouse_y - zoom_y) / cell_px;
        draw_color = get_pixel(zoom_x + cell_x * cell_px + 1, zoom_y + cell_y * cell_px + 1);
        set_color((uint8_t)draw_color);
        fill_rect(228, 2, 241, 10);
        cursor_show();
        rgb_panel_refresh();
    }
    right_held = 1;
}

void main_loop() {
    for (;;) {
        poll_input();
        if (left_button == 1 && left_held == 0) left_click();
        if (right_button == 1 && right_held == 0) pick_color();
        if (left_button == 0) left_held = 0;
        if (right_button == 0) right_held = 0;
        if (key_code == KEY_ESC || key_code == KEY_ALT_X) return;
        for (const KeyCommand& k : key_table)
            if (k.code == key_code) {
                k.run();
                break;
            }
    }
}
