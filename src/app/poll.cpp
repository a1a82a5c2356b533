/*
 * Each poll waits for the retrace, reads pointer and key afresh, then moves the software cursor
 * and works out the page position for the status line. pointer_x and pointer_y hold the raw
 * reading, mouse_x and mouse_y the place where the arrow is drawn; poll_input redraws when they
 * differ. cursor_under keeps the pixels beneath the arrow, so cursor_show and cursor_hide have to
 * alternate.
 */
#include "app/poll.h"

#include <cstdio>

#include "app/ants.h"
#include "app/icons.h"
#include "app/layout.h"
#include "app/startup.h"
#include "page/zoom.h"
#include "palette/panels.h"
#include "platform/display.h"
#include "platform/services.h"

int32_t mouse_x = 350, mouse_y = 20;
int32_t pointer_x = 350, pointer_y = 20;
int32_t left_button = 0, right_button = 0, middle_button = 0;
int32_t left_held = 0, right_held = 0;
uint16_t key_code = 0;
int16_t snap_step = 1;
uint8_t magnifier_on = 0;
int16_t cursor_page_x = 0, cursor_page_y = 0;
// Four header bytes, width 7 and height 8 with the low byte first, then one byte for each of the
// 56 pixels.
uint8_t cursor_under[4 + 7 * 8] = {7, 0, 8, 0};
uint8_t magnifier_block[4 + 31 * 31];

void read_input() {
    wait_retrace();
    // However many ticks came, the ants move one step.
    if (tick_count >= 1) {
        ants_tick();
        tick_count = 0;
    }
    pointer_read(&pointer_x, &pointer_y, &left_button, &right_button, &middle_button);
    key_code = 0;
    if (key_ready()) {
        int k = key_read();
        // A first read of 0 means the code follows: 0 then 68 gives 256 + 68 = 324, the magnifier
        // toggle below.
        if (k == 0) k = 256 + key_read();
        key_code = (uint16_t)k;
    }
    if (key_code == 96 || key_code == 126) {
        // Steps through 1, 8, 16 and back to 1; clearing key_code afterwards keeps the key from
        // the callers.
        snap_step = snap_step == 1 ? 8 : snap_step == 8 ? 16 : 1;
        snap_selector_draw();
        key_code = 0;
    }
    if (key_code == 324) {
        magnifier_on = !magnifier_on;
        key_code = 0;
    }
}

void poll_input() {
    read_input();
    if (pointer_x != mouse_x || pointer_y != mouse_y) {
        // Has to run while mouse_x and mouse_y still hold the old place, since cursor_hide puts
        // the saved pixels back there.
        cursor_hide();
        mouse_x = pointer_x;
        mouse_y = pointer_y;
        cursor_show();
    }
    cursor_page_x = view_x;
    cursor_page_y = view_y;
    if (in_zoom_window(mouse_x, mouse_y)) {
        // With cell_px 8, a pointer 20 pixels right of zoom_x gives 20 / 8 = 2, so page column
        // view_x + 2.
        cursor_page_x = (mouse_x - zoom_x) / cell_px + view_x;
        cursor_page_y = (mouse_y - zoom_y) / cell_px + view_y;
    }
    if (on_page(mouse_x, mouse_y)) {
        cursor_page_x = mouse_x - page_x;
        cursor_page_y = mouse_y - page_y;
    }
    status_update();
}

void cursor_show() {
    get_block(mouse_x, mouse_y, 7, 8, cursor_under);
    put_block_masked(mouse_x, mouse_y, cursor_arrow.data());
    if (magnifier_on) {
        // Taken after the arrow is drawn, so the arrow shows magnified too.
        get_block(mouse_x - 15, mouse_y - 15, 31, 31, magnifier_block);
        put_block_zoom(16, 380, magnifier_block, 3);
    }
}

void cursor_hide() { put_block(mouse_x, mouse_y, cursor_under); }

void status_update() {
    char text[32];
    std::snprintf(text, sizeof text, "%03d", (int)mouse_x);
    print_at(text, 32, 0);
    std::snprintf(text, sizeof text, "%03d", (int)mouse_y);
    print_at(text, 80, 0);
    std::snprintf(text, sizeof text, "%03d", (int)cursor_page_x);
    print_at(text, 136, 0);
    std::snprintf(text, sizeof text, "%03d", (int)cursor_page_y);
    print_at(text, 192, 0);
    std::snprintf(text, sizeof text, "%03d:%02Xh", (int)draw_color, (unsigned)(draw_color & 0xFF));
    print_at(text, 248, 0);
    std::snprintf(text, sizeof text, "MEM:%05dK", (int)(free_memory() / 1024));
    print_at(text, 320, 0);
}

void poll_reset() {
    mouse_x = pointer_x = 350;
    mouse_y = pointer_y = 20;
    left_button = right_button = middle_button = 0;
    left_held = right_held = 0;
    key_code = 0;
    snap_step = 1;
    magnifier_on = 0;
    cursor_page_x = cursor_page_y = 0;
    cursor_under[0] = 7; cursor_under[1] = 0; cursor_under[2] = 8; cursor_under[3] = 0;
    for (int i = 4; i < (int)sizeof cursor_under; i++) cursor_under[i] = 0;
}
