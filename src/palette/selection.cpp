/*
 * The current colour index and the palette column's first entry.
 */
#include "palette/selection.h"

int16_t draw_color = 15;
uint8_t column_base = 0;

void selection_reset() { draw_color = 15; column_base = 0; }
