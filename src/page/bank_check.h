// Palette-bank check: find the first 8x8 cell of the page that mixes 16-colour banks and mark it.
#pragma once
#include <cstdint>

extern int16_t check_x, check_y;
extern const int16_t dot_size[8];

void bank_check();
int cell_mixed();
void mark_cell();
void bank_check_reset();
