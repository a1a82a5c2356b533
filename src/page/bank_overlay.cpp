#include "page/bank_overlay.h"

#include <cstring>

#include "map/map_view.h"
#include "page/bank_check.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/colors.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/undo.h"

bool bank_overlay_on;
CellBanks page_cells[PAGE_CELLS * PAGE_CELLS];
int bad_cell_count;
int bad_cell_shown;

constexpr int PAGE_BYTES = PAGE_SIZE * PAGE_SIZE;
constexpr int BAND_BYTES = CELL_SIDE * PAGE_SIZE;   // one row of cells
// The page as it stands (read at each update) and as page_cells judged it.
static uint8_t page_read[PAGE_BYTES], page_judged[PAGE_BYTES];
static bool judged;   // false: nothing judged yet, every cell is judged at the next update
static uint8_t frame[SURFACE_W * SHOWN_H];

static bool cell_rows_equal(const uint8_t* a, const uint8_t* b) {
    for (int r = 0; r < CELL_SIDE; r++)
        if (std::memcmp(a + r * PAGE_SIZE, b + r * PAGE_SIZE, CELL_SIDE) != 0) return false;
    return true;
}

void bank_cells_update() {
    undo_page_read(page_read);
    if (judged && std::memcmp(page_read, page_judged, PAGE_BYTES) == 0) return;
    for (int cy = 0; cy < PAGE_CELLS; cy++) {
        const uint8_t* now = page_read + cy * BAND_BYTES;
        uint8_t* was = page_judged + cy * BAND_BYTES;
        if (judged && std::memcmp(now, was, BAND_BYTES) == 0) continue;
        for (int cx = 0; cx < PAGE_CELLS; cx++) {
            const int at = cx * CELL_SIDE;
            if (judged && cell_rows_equal(now + at, was + at)) continue;
            CellBanks& cell = page_cells[cy * PAGE_CELLS + cx];
            const bool was_bad = judged && cell.bad();
            cell = cell_banks(now + at, PAGE_SIZE);
            bad_cell_count += int(cell.bad()) - int(was_bad);
        }
        std::memcpy(was, now, BAND_BYTES);
    }
    judged = true;
}

void bank_overlay_toggle() {
    bank_overlay_on = !bank_overlay_on;
    bank_layer_follow();
}

bool cell_in_view(int i) {
    const int x = i % PAGE_CELLS * CELL_SIDE, y = i / PAGE_CELLS * CELL_SIDE;
    return x + CELL_SIDE > view_x && x < view_x + zoom_cells && y + CELL_SIDE > view_y && y < view_y + zoom_cells;
}

// Page pixel (px, py) of the frame in colour 245, unless something is drawn over it there.
static void border_pixel(int px, int py) {
    uint8_t& shown = frame[(page_y + py) * SURFACE_W + page_x + px];
    if (shown == page_read[py * PAGE_SIZE + px]) shown = UI_GREEN;
}

static void borders_draw() {
    for (int i = 0; i < PAGE_CELLS * PAGE_CELLS; i++) {
        if (!page_cells[i].bad()) continue;
        const int x = i % PAGE_CELLS * CELL_SIDE, y = i / PAGE_CELLS * CELL_SIDE;
        for (int k = 0; k < CELL_SIDE; k++) {
            border_pixel(x + k, y);
            border_pixel(x + k, y + CELL_SIDE - 1);
        }
        for (int k = 1; k < CELL_SIDE - 1; k++) {
            border_pixel(x, y + k);
            border_pixel(x + CELL_SIDE - 1, y + k);
        }
    }
}

// Whether the cursor's arrow (not the pixels around it in its 7 x 8 square) covers screen (x, y).
static bool arrow_covers(int x, int y) {
    const int c = x - mouse_x, r = y - mouse_y;
    return cursor_up && c >= 0 && c < 7 && r >= 0 && r < 8 && cursor_arrow[4 + r * 7 + c] != 0;
}

// The markers of the window's offending pixels, of every cell or of cell `only` alone.
static void markers_draw(int only) {
    for (int j = 0; j < zoom_cells; j++)
        for (int i = 0; i < zoom_cells; i++) {
            const int px = view_x + i, py = view_y + j;
            const int cell = py / CELL_SIDE * PAGE_CELLS + px / CELL_SIDE;
            if (only >= 0 && cell != only) continue;
            if (!pixel_offends(page_read[py * PAGE_SIZE + px], page_cells[cell])) continue;
            const MarkerRect m = marker_rect(i, j);
            for (int y = m.y1; y <= m.y2; y++)
                for (int x = m.x1; x <= m.x2; x++)
                    if (!arrow_covers(x, y)) frame[y * SURFACE_W + x] = UI_GREEN;
        }
}

const uint8_t* bank_overlay_frame() {
    // The map screen stands in the zoom window's place.
    const bool window_shown = !map_open;
    const bool shown_marked = window_shown && bad_cell_shown >= 0 && cell_in_view(bad_cell_shown);
    if (!bank_overlay_on && !shown_marked) return surface;
    bank_cells_update();
    for (int y = 0; y < SHOWN_H; y++) std::memcpy(frame + y * SURFACE_W, surface + y * SURFACE_W, SHOWN_W);
    if (bank_overlay_on) borders_draw();
    if (bank_overlay_on && window_shown) markers_draw(-1);
    else if (shown_marked) markers_draw(bad_cell_shown);
    return frame;
}

void bank_layer_follow() { frame_layer = bank_overlay_on || bad_cell_shown >= 0 ? bank_overlay_frame : nullptr; }

void bank_overlay_reset() {
    bank_overlay_on = false;
    zero_fill(page_cells, sizeof page_cells);
    bad_cell_count = 0;
    bad_cell_shown = -1;
    judged = false;
    frame_layer = nullptr;
}
static const StartValues start_values(bank_overlay_reset);
