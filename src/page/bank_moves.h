// Getting the page under a console's palettes: moving a whole bank. `from` is the bank the palette
// column shows (column_base / 16), `to` the drawing colour's bank (draw_color / 16). Neither
// touches the UI bank 15 or does anything when the two are one bank. The caller makes the
// change one undo step and refreshes the RGB panel.
#pragma once

// Ctrl+B: the two banks trade places: every page pixel of one takes the same colour of the other
// (colour 0 of each too), and their 16 palette entries are swapped, so the page looks as before.
void bank_swap(int from, int to);
// Ctrl+G: every cell that takes bank `from` (its majority bank, as the export counts it) is fitted
// into bank `to` as Shift+F6 fits a cell, so that `from` is left unused.
void bank_merge(int from, int to);
