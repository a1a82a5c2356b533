// The keys that walk and mend the page's bad cells (cell_banks.h): F6 brings the next one into
// the zoom window and marks it, Shift+F6 fits one into a single bank.
#pragma once
#include <cstdint>

// F6: the next bad cell after the one last shown, row of cells by row, each row left to right,
// going round past the last, centred in the zoom window at its current level and marked; with
// no bad cell, NO BAD CELL on the top line for a while and nothing moves.
void bad_cell_next();
// Shift+F6: the cell F6 last showed, while it is bad and in view, else the bad cell under the zoom
// window's centre, is remapped into its majority bank: colour 0 of any bank becomes that bank's
// colour 0, and every other pixel outside it the nearest of the bank's colours 1..15 (squared
// distance of the 6-bit components, ties to the lower index), so that no pixel turns into the
// transparent colour nor out of it.
void bad_cell_fit();
// The colour pixel value v takes when its cell is fitted into bank `bank`.
uint8_t fitted_color(uint8_t v, int bank);
// The 8x8 cell whose top-left pixel is at screen (x, y) fitted into bank `bank`, as Shift+F6 fits
// one, on the surface as it stands (the caller takes the frame off it).
void cell_fit(int x, int y, int bank);
