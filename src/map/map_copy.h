// Block copy into the pattern map from page cells or map cells.
#pragma once
#include <cstdint>

// What COPY mode works on, owned here: the source rectangle (its top-left pixel and its extent
// less one), where it lies (copy_source: 1 the page, 2 the map), the map cell a map source starts
// at, fixed when it is confirmed, and the destination frame's top-left pixel, kept from one paste
// to the next within the mode.
struct MapCopy {
    int16_t copy_x, copy_y, copy_dx, copy_dy;
    int16_t copy_source;
    int16_t copy_col, copy_row;
    int16_t paste_x, paste_y;
};
extern MapCopy map_block;

void map_copy();
// The phases: each returns when Esc or the right button ends it, true when that was the right
// button, which ends COPY mode as well.
bool copy_from_page();
bool copy_from_map();
bool copy_place();
void copy_paste();
void map_copy_reset();
