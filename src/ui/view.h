// The zoom window's geometry: its level in the zoom table, its size and place on the screen, and
// the page square it shows. The zoom window (page/zoom.h) changes them; the polls, the status line
// and the tools read them.
#pragma once
#include <cstdint>

#include "ui/geometry.h"

extern int16_t zoom_level, zoom_cells, cell_px;
extern int16_t zoom_x, zoom_y;
extern int16_t view_x, view_y;
struct ZoomRow { int16_t cells, cell_px; };
extern const ZoomRow zoom_table[8];

// The zoom window's square, its last column and row included (where a right press picks and the
// status line reads the page), and the square a left press draws in, which leaves them out.
ScreenRect zoom_window_rect();
ScreenRect zoom_pen_rect();
// Whether screen point (x, y) lies in zoom_window_rect.
bool in_zoom_window(int32_t x, int32_t y);

// Fills the interior of window cell (i, j) with the current colour, leaving its grid lines alone.
// Shared by the repaint, the pen, the line tool's band and the transforms' write-back.
void cell_interior_fill(int16_t i, int16_t j);

void view_reset();
