#include "page/bank_check.h"

#include <algorithm>

#include "page/zoom.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cell_banks.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"

int16_t check_x, check_y;
const int16_t dot_size[8] = {3, 2, 1, 1, 0, 0, 0, 0};

// The pixels of the cell at (check_x, check_y) whose bank is not its top-left pixel's, as the
// surface shows them.
static uint64_t check_marks() {
    uint8_t cell[CELL_SIDE * CELL_SIDE];
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++) cell[r * CELL_SIDE + c] = get_pixel(page_x + check_x + c, page_y + check_y + r);
    return corner_offenders(cell, CELL_SIDE);
}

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
    // 3. Scan the cells until the first mixed one, which gets its markers.
    scan_cells();
    // 4. The view frame and the cursor back up.
    view_frame_show();
    cursor_show();
}

int cell_mixed() {
    // 1. and 2. The reference bank is the top-left pixel's, not the one most pixels use
    // (the bank rule's Enter check).
    if (check_marks() != 0) {
        mark_cell();
        return 1;
    }
    // 3. A cell of one bank: no markers.
    return 0;
}

void mark_cell() {
    // 1. to 3. With 8 cells the window shows exactly this cell; its pixels of another bank are
    // marked.
    cell_mark(check_x, check_y, check_marks());
}

void cell_mark(int x, int y, uint64_t marks) {
    const int last = PAGE_SIZE - zoom_cells, half = zoom_cells / 2;
    view_x = (int16_t)std::clamp(x + 4 - half, 0, last);
    view_y = (int16_t)std::clamp(y + 4 - half, 0, last);
    zoom_redraw();
    set_color(UI_GREEN);
    for (int i = 0; i < 64; i++)
        if (marks >> i & 1) {
            const MarkerRect m = marker_rect(x + i % 8 - view_x, y + i / 8 - view_y);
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
static const StartValues bank_check_start_values(bank_check_reset);
