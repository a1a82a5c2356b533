// The colour selection the panels make: the drawing colour, and the palette entry the column
// starts at. The panels (palette/panels) and the main loop's colour pick set them; the tools,
// the RGB editor and the status line read them.
#pragma once
#include <cstdint>

extern int16_t draw_color;    // 0..255
extern uint8_t column_base;   // a multiple of 16; arithmetic on it wraps modulo 256

void selection_reset();
