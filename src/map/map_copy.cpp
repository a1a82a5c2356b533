#include "map/map_copy.h"

int16_t copy_x = 0, copy_y = 0, copy_dx = 0, copy_dy = 0;
int16_t copy_source = 0;
int16_t copy_col = 0, copy_row = 0;
int16_t paste_x = 8, paste_y = 38;

void map_copy() {}
void copy_from_page() {}
void copy_from_map() {}
void copy_place() {}
void copy_paste() {}
void map_copy_reset() {
    copy_x = copy_y = copy_dx = copy_dy = 0; copy_source = 0; copy_col = copy_row = 0;
    paste_x = 8; paste_y = 38;
}
