// Colour selection panels: the paged palette column and the 32x8 colour grid.
#pragma once

void palette_column_draw();
void color_grid_draw();
void palette_column_pick();
void grid_pick();
void palette_column_scroll(int delta);
