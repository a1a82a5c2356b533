// Palette store: the start-up contents of `palette` (doc/palette_store.h), its upload, and the
// editor's 5-bit component values.
#pragma once
#include <cstdint>

#include "doc/palette_store.h"

extern int16_t edit_r, edit_g, edit_b;

void palette_clear();
void palette_init();
// The colours the editor starts with (palette_init's) into `table`, 256 entries of r, g, b.
void palette_start(uint8_t* table);
void palette_upload();
void palette_to_edit(int index);
void edit_to_palette(int index);
void palette_reset();
