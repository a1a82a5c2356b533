// Pen and flood fill through the zoom window.
#pragma once
#include <cstdint>

extern int16_t fill_mode;
extern int16_t cell_x, cell_y;
constexpr int FILL_STACK_SIZE = 4096;
constexpr int FILL_TAKE_LIMIT = 4000;
extern int16_t fill_stack_x[FILL_STACK_SIZE], fill_stack_y[FILL_STACK_SIZE];
extern int16_t fill_count;

// A press in the zoom window: a fill in fill mode, else the cell under the cursor painted. While
// the press is held (until pen_stroke_end), each further call joins the cell to the one before by
// the line walk, in page pixels.
void pen_click();
// The held stroke ends: the button is up, or something else ran in between.
void pen_stroke_end();
void paint_cell();
void flood_fill(int16_t x, int16_t y, uint8_t colour);
void fill_span(int16_t x, int16_t y, uint8_t colour, uint8_t target);
void pen_reset();
