// Palette store: the program's copy of the colour table and the editor's 5-bit component values.
#pragma once
#include <cstdint>

extern uint8_t palette[768];   // 256 entries of r, g, b, each 0..63; 240..255 are the UI colours
extern int16_t edit_r, edit_g, edit_b;

void palette_clear();
void palette_init();
void palette_upload();
void palette_to_edit(int index);
void edit_to_palette(int index);
void palette_reset();
