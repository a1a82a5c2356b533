// Colour selection panels: the paged palette column and the 32x8 colour grid.
#pragma once

// The colour swatch on the top line, (228, 2) to (241, 10), in draw_color.
void swatch_draw();
void palette_column_draw();
void color_grid_draw();
void palette_column_pick();
void grid_pick();
void palette_column_scroll(int delta);
