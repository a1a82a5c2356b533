/*
 * Keeps the zoom window's geometry in shared globals and works its squares out from them at each
 * call, so no stored rectangle can lag behind a change of level.
 */
#include "ui/view.h"

#include "platform/start_values.h"
#include "ui/draw.h"

int16_t zoom_level, zoom_cells, cell_px;
int16_t zoom_x, zoom_y;
int16_t view_x, view_y;
// The window's side is cells times cell_px and differs by level: 8 by 40 gives 320, 24 by 13 gives
// 312.
const ZoomRow zoom_table[8] = {{8, 40}, {16, 20}, {24, 13}, {32, 10}, {40, 8}, {48, 6}, {56, 5}, {64, 5}};

ScreenRect zoom_window_rect() {
    const int16_t s = int16_t(zoom_cells * cell_px);
    return {zoom_x, zoom_y, s, s};
}

ScreenRect zoom_pen_rect() {
    const int16_t s = int16_t(zoom_cells * cell_px);
    return {zoom_x, zoom_y, int16_t(s - 1), int16_t(s - 1)};
}

bool in_zoom_window(int32_t x, int32_t y) { return inside(zoom_window_rect(), x, y); }

void cell_interior_fill(int16_t i, int16_t j) {
    int16_t x = zoom_x + i * cell_px, y = zoom_y + j * cell_px;
    fill_rect(x + 1, y + 1, x + cell_px - 1, y + cell_px - 1);
}

void view_reset() {
    // The size must agree with zoom_table[0].
    zoom_level = 0; zoom_cells = 8; cell_px = 40; zoom_x = 8; zoom_y = 20; view_x = 0; view_y = 0;
}
static const StartValues view_start_values(view_reset);
