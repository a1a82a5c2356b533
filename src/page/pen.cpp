#include "page/pen.h"

int16_t fill_mode = 0;
int16_t cell_x = 0, cell_y = 0;
int16_t fill_stack_x[FILL_STACK_SIZE], fill_stack_y[FILL_STACK_SIZE];
int16_t fill_count = 0;

void pen_click() {}
void paint_cell() {}
void flood_fill(int16_t, int16_t, uint8_t) {}
void fill_span(int16_t, int16_t, uint8_t, uint8_t) {}
void pen_reset() { fill_mode = 0; cell_x = cell_y = 0; fill_count = 0; }
