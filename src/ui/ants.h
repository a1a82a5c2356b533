// The marching-ants frame: one animated dashed rectangle at a time, drawn over saved pixels.
#pragma once
#include <cstdint>

extern int16_t ants_active;
extern int16_t ants_x1, ants_y1, ants_x2, ants_y2;
extern int16_t ants_phase;
extern uint8_t ants_top[4 + 640], ants_right[4 + 640], ants_bottom[4 + 640], ants_left[4 + 640];

void ants_save(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ants_draw(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ants_restore(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A frame on the outermost pixels of the rectangle (x1, y1)-(x2, y2): what lies there is saved,
// then the frame drawn. ants_restore with the same corners takes it down again.
void ants_show(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void ants_tick();
void ants_reset();
