/*
 * Holds the colour selection; a reset gives colour 15, column 0.
 */
#include "ui/selection.h"
#include "platform/start_values.h"

int16_t draw_color;
uint8_t column_base;

void selection_reset() { draw_color = 15; column_base = 0; }
static const StartValues selection_start_values(selection_reset);
