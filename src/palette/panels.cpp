#include "palette/panels.h"

int16_t draw_color = 15;
uint8_t column_base = 0;

void palette_column_draw() {}
void color_grid_draw() {}
void palette_column_pick() {}
void grid_pick() {}
void palette_column_scroll(int) {}
void panels_reset() { draw_color = 15; column_base = 0; }
