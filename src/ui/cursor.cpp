#include "ui/cursor.h"

#include "platform/display.h"
#include "ui/icons.h"
#include "ui/input.h"

uint8_t cursor_under[4 + 7 * 8] = {7, 0, 8, 0};
uint8_t magnifier_block[4 + 31 * 31];
bool cursor_up = false;

void cursor_show() {
    get_block(mouse_x, mouse_y, 7, 8, cursor_under);
    put_block_masked(mouse_x, mouse_y, cursor_arrow.data());
    cursor_up = true;
    if (magnifier_on) {
        // Taken after the arrow is drawn, so the arrow shows magnified too.
        get_block(mouse_x - 15, mouse_y - 15, 31, 31, magnifier_block);
        // On the magnifier's own square the new picture would cover the arrow and leave the
        // pixels it saved out of date: the arrow comes off, the picture goes in, and the arrow
        // is put back over it. Elsewhere this ends as it began.
        put_block(mouse_x, mouse_y, cursor_under);
        put_block_zoom(16, 380, magnifier_block, 3);
        get_block(mouse_x, mouse_y, 7, 8, cursor_under);
        put_block_masked(mouse_x, mouse_y, cursor_arrow.data());
    }
}

void cursor_hide() {
    put_block(mouse_x, mouse_y, cursor_under);
    cursor_up = false;
}

void cursor_reset() {
    cursor_up = false;
    cursor_under[0] = 7; cursor_under[1] = 0; cursor_under[2] = 8; cursor_under[3] = 0;
    for (int i = 4; i < (int)sizeof cursor_under; i++) cursor_under[i] = 0;
}
