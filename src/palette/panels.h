// Colour selection panels: the paged palette column and the 32x8 colour grid.
#pragma once
#include <cstdint>

extern int16_t draw_color;
extern uint8_t column_base;

void palette_column_draw();
void color_grid_draw();
void palette_column_pick();
void grid_pick();
void palette_column_scroll(int delta);
void panels_reset();
