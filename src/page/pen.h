// Pen and flood fill through the zoom window.
#pragma once
#include <cstdint>

extern int16_t fill_mode;
extern int16_t cell_x, cell_y;
// The fill's rows waiting to be worked, page rows 0..255: a row stands on the stack once at most,
// so one entry a page row is enough for any area.
constexpr int FILL_STACK_SIZE = 256;
extern int16_t fill_stack[FILL_STACK_SIZE];
extern int16_t fill_count;

// A press in the zoom window: a fill in fill mode, else the cell under the cursor painted. While
// the press is held (until pen_stroke_end), each further call joins the cell to the one before by
// the line walk, in page pixels.
void pen_click();
// The held stroke ends: the button is up, or something else ran in between.
void pen_stroke_end();
void paint_cell();
// Every page pixel four-connected to the page pixel at screen (x, y) that has its colour turns
// `colour`, however the area winds; a seed off the page fills nothing.
void flood_fill(int16_t x, int16_t y, uint8_t colour);
void pen_reset();
