// Input polling, the software cursor and the status line.
#pragma once
#include <cstdint>

// Shared state of one poll: read_input refills the pointer, button and key values, and poll_input
// then brings the drawn cursor and the page position into line with them.
extern int32_t mouse_x, mouse_y;
extern int32_t pointer_x, pointer_y;
extern int32_t left_button, right_button, middle_button;
extern int32_t left_held, right_held;
extern uint16_t key_code;
extern int16_t snap_step;
extern uint8_t magnifier_on;
extern int16_t cursor_page_x, cursor_page_y;
extern uint8_t cursor_under[4 + 7 * 8];
extern uint8_t magnifier_block[4 + 31 * 31];

void read_input();
void poll_input();
void cursor_show();
void cursor_hide();
void status_update();
void poll_reset();
