#include "palette/panels.h"

#include "palette/rgb_editor.h"
#include "ui/selection.h"
#include "platform/display.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

// Entry k of the palette column: a 14x15 swatch, with one background row below it.
constexpr int16_t COLUMN_X = PALETTE_COLUMN.x, COLUMN_Y = PALETTE_COLUMN.y;
// Cell (c, r) of the colour grid: a 6x6 square, 7 pixels apart.
constexpr int16_t GRID_X = COLOR_GRID.x, GRID_Y = COLOR_GRID.y;

// The outline in the grid's gaps around the 16 cells the column shows: grid row column_base / 32,
// its left half when column_base / 16 is even, its right half when odd.
static void column_frame_draw(uint8_t colour) {
    int16_t a = static_cast<int16_t>(GRID_X + 112 * ((column_base / 16) % 2));
    int16_t b = static_cast<int16_t>(GRID_Y + 7 * (column_base / 32));
    set_color(colour);
    frame_rect(a - 1, b - 1, a + 111, b + 6);
}

void palette_column_draw() {
    for (int k = 0; k < 16; k++) {
        set_color(static_cast<uint8_t>(column_base + k));
        fill_rect(COLUMN_X, COLUMN_Y + 16 * k, COLUMN_X + 13, COLUMN_Y + 14 + 16 * k);
    }
    column_frame_draw(UI_YELLOW);
}

void color_grid_draw() {
    for (int r = 0; r < 8; r++) {
        for (int c = 0; c < 32; c++) {
            set_color(static_cast<uint8_t>(32 * r + c));
            fill_rect(GRID_X + 7 * c, GRID_Y + 7 * r, GRID_X + 5 + 7 * c, GRID_Y + 5 + 7 * r);
        }
    }
}

void swatch_draw() {
    set_color(static_cast<uint8_t>(draw_color));
    fill_rect(SWATCH);
}

// Gap pixels belong to the entry above (column) or to the cell on the left or above (grid),
// which is what the truncating divisions give.
void palette_column_pick() {
    draw_color = static_cast<int16_t>((mouse_y - COLUMN_Y) / 16 + column_base);
    swatch_draw();
    rgb_panel_refresh();
}

void grid_pick() {
    draw_color = static_cast<int16_t>(32 * ((mouse_y - GRID_Y) / 7) + (mouse_x - GRID_X) / 7);
    swatch_draw();
    rgb_panel_refresh();
}

// delta is -16 (up) or +16 (down); column_base wraps modulo 256.
void palette_column_scroll(int delta) {
    column_frame_draw(UI_BACKGROUND);
    column_base = static_cast<uint8_t>(column_base + delta);
    palette_column_draw();
}
