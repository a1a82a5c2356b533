#include "page/bank_check.h"

#include <algorithm>

#include "page/zoom.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"

int16_t check_x, check_y;
const int16_t dot_size[8] = {3, 2, 1, 1, 0, 0, 0, 0};

// The 16-colour bank a colour index belongs to.
static int bank(uint8_t colour) { return colour >> 4; }

static uint8_t cell_pixel(int c, int r) { return get_pixel(page_x + check_x + c, page_y + check_y + r); }

// Rows of cells top to bottom, each row left to right; the first mixed cell ends the scan and
// leaves check_x, check_y on it.
static void scan_cells() {
    for (check_y = 0; check_y <= 248; check_y += 8)
        for (check_x = 0; check_x <= 248; check_x += 8)
            if (cell_mixed()) return;
}

void bank_check() {
    // 1. Only when the window shows exactly one 8x8 cell.
    if (zoom_cells != 8) return;
    // 2. This also hides the cursor.
    view_frame_hide();
    // 3.
    scan_cells();
    // 4.
    view_frame_show();
    cursor_show();
}

int cell_mixed() {
    // 1. The reference bank is the top-left pixel's, not the one most pixels use.
    int b = bank(cell_pixel(0, 0));
    // 2.
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            if (bank(cell_pixel(c, r)) != b) {
                mark_cell();
                return 1;
            }
    // 3.
    return 0;
}

void mark_cell() {
    // 1. With 8 cells the window now shows exactly this cell.
    view_x = check_x;
    view_y = check_y;
    zoom_redraw();
    // 2.
    int b = bank(cell_pixel(0, 0));
    // 3.
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            if (bank(cell_pixel(c, r)) != b) {
                set_color(UI_GREEN);
                const MarkerRect m = marker_rect(c, r);
                fill_rect(m.x1, m.y1, m.x2, m.y2);
            }
}

MarkerRect marker_rect(int c, int r) {
    const int16_t h = dot_size[zoom_level];
    const int16_t mx = zoom_x + c * cell_px + cell_px / 2;
    const int16_t my = zoom_y + r * cell_px + cell_px / 2;
    const int16_t s = zoom_cells * cell_px;
    return {std::max<int16_t>(mx - h, zoom_x + 1), std::max<int16_t>(my - h, zoom_y + 1),
            std::min<int16_t>(mx + h, zoom_x + s - 1), std::min<int16_t>(my + h, zoom_y + s - 1)};
}

void bank_check_reset() { check_x = check_y = 0; }
static const StartValues start_values(bank_check_reset);
