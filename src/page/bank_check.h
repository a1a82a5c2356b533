// Palette-bank check: find the first 8x8 cell of the page that mixes 16-colour banks and mark it.
#pragma once
#include <cstdint>

extern int16_t check_x, check_y;
extern const int16_t dot_size[8];

void bank_check();
int cell_mixed();
void mark_cell();
// Shows the cell whose top-left page pixel is (x, y) in the zoom window (centred at the current
// level, within the page; at level 0 exactly the cell) and marks its pixels that `marks` names,
// bit r * 8 + c for pixel (c, r), with the markers of mark_cell. The caller hides the view frame.
void cell_mark(int x, int y, uint64_t marks);
void bank_check_reset();

// The marker of the pixel that window cell (c, r) shows: a square of 2 dot_size[zoom_level] + 1
// screen pixels around the cell's centre, both corners included. Cells of 7 pixels or fewer are
// smaller than a marker; markers may overlap the neighbouring cells, which the next repaint
// restores, but they stop short of the window's outline and the background beyond it, which the
// repaint does not touch.
struct MarkerRect {
    int16_t x1, y1, x2, y2;
};
MarkerRect marker_rect(int c, int r);
