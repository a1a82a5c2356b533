// Pen and flood fill through the zoom window.
#pragma once
#include <cstdint>

extern int16_t fill_mode;
extern int16_t cell_x, cell_y;
constexpr int FILL_STACK_SIZE = 4096;
constexpr int FILL_TAKE_LIMIT = 4000;
extern int16_t fill_stack_x[FILL_STACK_SIZE], fill_stack_y[FILL_STACK_SIZE];
extern int16_t fill_count;

void pen_click();
void paint_cell();
void flood_fill(int16_t x, int16_t y, uint8_t colour);
void fill_span(int16_t x, int16_t y, uint8_t colour, uint8_t target);
void pen_reset();
