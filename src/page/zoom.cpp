#include "page/zoom.h"

int16_t zoom_level = 0, zoom_cells = 8, cell_px = 40;
int16_t zoom_x = 8, zoom_y = 20;
int16_t view_x = 0, view_y = 0;
const ZoomRow zoom_table[8] = {{8, 40}, {16, 20}, {24, 13}, {32, 10}, {40, 8}, {48, 6}, {56, 5}, {64, 5}};

void zoom_redraw() {}
void zoom_erase() {}
void zoom_recentre() {}
void zoom_level_up() {}
void zoom_level_down() {}
void cell_grow() {}
void cell_shrink() {}
void view_jump() {}
void view_up() {}
void view_down() {}
void view_left() {}
void view_right() {}
void view_frame_show() {}
void view_frame_hide() {}
void zoom_reset() {
    zoom_level = 0; zoom_cells = 8; cell_px = 40; zoom_x = 8; zoom_y = 20; view_x = 0; view_y = 0;
}
