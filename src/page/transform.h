// Window transforms: scroll, mirror and rotate the square the zoom window shows.
#pragma once
#include <cstdint>

extern uint8_t transform_buffer[64 * 64];   // entry (X, Y) at X*64 + Y

void scroll_up();
void scroll_down();
void scroll_left();
void scroll_right();
void mirror_x();
void mirror_y();
void rotate_left();
void rotate_right();
void transform_commit();
