// Block copy into the pattern map from page cells or map cells.
#pragma once
#include <cstdint>

extern int16_t copy_x, copy_y, copy_dx, copy_dy;
extern int16_t copy_source;
extern int16_t copy_col, copy_row;
extern int16_t paste_x, paste_y;

void map_copy();
void copy_from_page();
void copy_from_map();
void copy_place();
void copy_paste();
void map_copy_reset();
