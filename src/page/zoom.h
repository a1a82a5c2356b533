// Zoom window: the magnified view of the page drawn by its geometry (ui/view.h), the view frame
// on the page, and the commands that move the view and change the zoom.
#pragma once
#include <cstdint>

#include "ui/view.h"

void zoom_redraw();
// Whether the repaint builds its rows of cells with SSSE3 shuffles: where the processor has them.
// Turned off, it builds them with plain stores, as everywhere else.
extern bool zoom_shuffles;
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
