// Zoom window: the magnified view of the page, its geometry and table of levels, the view frame
// on the page, and the commands that move the view and change the zoom.
#pragma once
#include <cstdint>

#include "ui/geometry.h"

extern int16_t zoom_level, zoom_cells, cell_px;
extern int16_t zoom_x, zoom_y;
extern int16_t view_x, view_y;
struct ZoomRow { int16_t cells, cell_px; };
extern const ZoomRow zoom_table[8];

void zoom_redraw();
void zoom_erase();
void zoom_recentre();
void zoom_level_up();
void zoom_level_down();
void cell_grow();
void cell_shrink();
void view_jump();
void view_up();
void view_down();
void view_left();
void view_right();
// The marching-ants frame around the square the window shows; hiding it also hides the cursor.
// Like the cursor's, its shows and hides alternate.
void view_frame_show();
void view_frame_hide();
extern bool view_frame_up;
void zoom_reset();

// The zoom window's square, its last column and row included (where a right press picks and the
// status line reads the page), and the square a left press draws in, which leaves them out.
ScreenRect zoom_window_rect();
ScreenRect zoom_pen_rect();
// Whether screen point (x, y) lies in zoom_window_rect.
bool in_zoom_window(int32_t x, int32_t y);

// Fills the interior of window cell (i, j) with the current colour, leaving its grid lines alone.
// Shared by the repaint, the pen and the transforms' write-back.
void cell_interior_fill(int16_t i, int16_t j);
