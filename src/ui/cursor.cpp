#include "ui/cursor.h"

#include <cstring>

#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/geometry.h"
#include "ui/icons.h"
#include "ui/input.h"

uint8_t cursor_under[4 + 7 * 8];
uint8_t magnifier_block[4 + 31 * 31];
bool cursor_up;
uint16_t held_pattern;
uint8_t held_attrs;
uint8_t held_image[4 + 16 * 16], held_under[4 + 16 * 16];
uint8_t map_open;
uint8_t map_screen_on;

void arrow_draw() {
    pairing_up(cursor_up, "cursor");
    get_block(mouse_x, mouse_y, 7, 8, cursor_under);
    put_block_masked(mouse_x, mouse_y, cursor_arrow.data());
}

// A hide while the arrow is down puts back what the last hide put back: harmless as long as
// nothing has been drawn there since.
static bool arrow_already_erased() {
    uint8_t now[sizeof cursor_under];
    get_block(mouse_x, mouse_y, 7, 8, now);
    return std::memcmp(now, cursor_under, sizeof now) == 0;
}

void arrow_erase() {
    pairing_down(cursor_up, "cursor", !cursor_up && pairing_checked() && arrow_already_erased());
    put_block(mouse_x, mouse_y, cursor_under);
}

void cursor_show() {
    arrow_draw();
    if (magnifier_on) {
        // Taken after the arrow is drawn, so the arrow shows magnified too.
        get_block(mouse_x - 15, mouse_y - 15, 31, 31, magnifier_block);
        // On the magnifier's own square the new picture would cover the arrow and leave the
        // pixels it saved out of date: the arrow comes off, the picture goes in, and the arrow
        // is put back over it. Elsewhere this ends as it began.
        arrow_erase();
        put_block_zoom(MAGNIFIER.x, MAGNIFIER.y, magnifier_block, 3);
        arrow_draw();
    }
}

void cursor_hide() { arrow_erase(); }

// The held image lies beneath the arrow, 4 pixels up and left of the pointer, and is put back
// after the arrow so the screen comes back exactly.
void map_cursor_hide() {
    arrow_erase();
    if (held_pattern != 0) put_block(mouse_x - 4, mouse_y - 4, held_under);
}

void map_cursor_show() {
    if (held_pattern != 0) {
        get_block(mouse_x - 4, mouse_y - 4, 16, 16, held_under);
        put_block(mouse_x - 4, mouse_y - 4, held_image);
    }
    arrow_draw();
}

void cursor_reset() {
    cursor_up = false;
    cursor_under[0] = 7; cursor_under[1] = 0; cursor_under[2] = 8; cursor_under[3] = 0;
    for (int i = 4; i < (int)sizeof cursor_under; i++) cursor_under[i] = 0;
    held_pattern = 0;
    held_attrs = 0;
    map_open = 0;
    map_screen_on = 0;
    std::memset(held_image, 0, sizeof held_image);
    std::memset(held_under, 0, sizeof held_under);
}
static const StartValues cursor_start_values(cursor_reset);
