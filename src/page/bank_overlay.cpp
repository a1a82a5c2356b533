#include "page/bank_overlay.h"

#include <algorithm>
#include <cstring>

#include "page/bank_check.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/colors.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/cell_banks.h"

static uint8_t frame[SURFACE_W * SHOWN_H];

void bank_overlay_toggle() {
    bank_overlay_on = !bank_overlay_on;
    bank_layer_follow();
}

// One row of the page from the surface into the frame: colour 245 on the rings, but where the
// surface shows something drawn over the page. A select without branches over arrays that do
// not overlap, which the compiler turns into vector code.
static void ring_row(uint8_t* __restrict shown, const uint8_t* __restrict from, const uint8_t* __restrict page,
                     const uint8_t* __restrict ring) {
    for (int px = 0; px < PAGE_SIZE; px++) {
        const uint8_t s = from[px];
        const uint8_t take = uint8_t((s == page[px] ? 0xFF : 0) & ring[px]);
        shown[px] = uint8_t((s & ~take) | (UI_GREEN & take));
    }
}

// The shown screen copied into the frame, with the bad cells' rings over the page's rows in the
// same pass. A row of cells has two ring patterns: its top and bottom rows (every pixel of a bad
// cell) and the rows between (a bad cell's first and last pixel).
static void frame_compose(bool rings) {
    for (int y = 0; y < SHOWN_H; y++) {
        const int py = y - page_y;
        if (!rings || py < 0 || py >= PAGE_SIZE) {
            std::memcpy(frame + y * SURFACE_W, surface + y * SURFACE_W, SHOWN_W);
            continue;
        }
        alignas(32) static uint8_t edge[PAGE_SIZE], sides[PAGE_SIZE];
        if (py % CELL_SIDE == 0) {
            const CellBanks* cells = page_cells + py / CELL_SIDE * PAGE_CELLS;
            for (int cx = 0; cx < PAGE_CELLS; cx++) {
                const uint64_t bad = cells[cx].bad() ? ~uint64_t{0} : 0;
                const uint64_t ends = bad & 0xFF000000000000FFull;
                std::memcpy(edge + cx * CELL_SIDE, &bad, 8);
                std::memcpy(sides + cx * CELL_SIDE, &ends, 8);
            }
        }
        const int r = py % CELL_SIDE;
        const uint8_t* ring = r == 0 || r == CELL_SIDE - 1 ? edge : sides;
        uint8_t* to = frame + y * SURFACE_W;
        const uint8_t* from = surface + y * SURFACE_W;
        std::memcpy(to, from, page_x);
        ring_row(to + page_x, from + page_x, cells_page + py * PAGE_SIZE, ring);
        std::memcpy(to + page_x + PAGE_SIZE, from + page_x + PAGE_SIZE, SHOWN_W - page_x - PAGE_SIZE);
    }
}

// Whether the cursor's arrow (not the pixels around it in its 7 x 8 square) covers screen (x, y).
static bool arrow_covers(int x, int y) {
    const int c = x - mouse_x, r = y - mouse_y;
    return cursor_up && c >= 0 && c < 7 && r >= 0 && r < 8 && cursor_arrow[4 + r * 7 + c] != 0;
}

static void marker_draw(const MarkerRect& m) {
    const bool near_arrow = cursor_up && m.x2 >= mouse_x && m.x1 < mouse_x + 7 && m.y2 >= mouse_y && m.y1 < mouse_y + 8;
    for (int y = m.y1; y <= m.y2; y++)
        for (int x = m.x1; x <= m.x2; x++)
            if (!near_arrow || !arrow_covers(x, y)) frame[y * SURFACE_W + x] = UI_GREEN;
}

// The markers of the window's offending pixels, of every cell or of cell `only` alone, a window
// row at a time from the offenders of the cells it crosses. A marker's columns depend on its
// window column only and its rows on its window row, so both are worked out once for the frame.
static void markers_draw(int only) {
    static MarkerRect spans[PAGE_SIZE];   // columns x1..x2 and rows y1..y2 of window cell (k, k)
    for (int k = 0; k < zoom_cells; k++) spans[k] = marker_rect(k, k);
    const uint64_t in_window = zoom_cells >= 64 ? ~uint64_t{0} : (uint64_t{1} << zoom_cells) - 1;
    const int cx1 = view_x / CELL_SIDE, cx2 = (view_x + zoom_cells - 1) / CELL_SIDE;
    for (int cy = view_y / CELL_SIDE; cy <= (view_y + zoom_cells - 1) / CELL_SIDE; cy++) {
        uint64_t odd[PAGE_CELLS];
        for (int cx = cx1; cx <= cx2; cx++) {
            const int i = cy * PAGE_CELLS + cx;
            const bool marked = page_cells[i].bad() && (only < 0 || i == only);
            odd[cx] = marked ? cell_offenders(cells_page + cy * CELL_SIDE * PAGE_SIZE + cx * CELL_SIDE, PAGE_SIZE, page_cells[i]) : 0;
        }
        for (int r = 0; r < CELL_SIDE; r++) {
            const int j = cy * CELL_SIDE + r - view_y;
            if (j < 0 || j >= zoom_cells) continue;
            uint64_t columns = 0;   // bit i: window column i offends in this row
            for (int cx = cx1; cx <= cx2; cx++) {
                const uint64_t row = odd[cx] >> (r * CELL_SIDE) & 0xFF;
                const int shift = cx * CELL_SIDE - view_x;
                columns |= shift >= 0 ? row << shift : row >> -shift;
            }
            for (columns &= in_window; columns; columns &= columns - 1) {
                const MarkerRect& across = spans[__builtin_ctzll(columns)];
                marker_draw({across.x1, spans[j].y1, across.x2, spans[j].y2});
            }
        }
    }
}

// F6's frame takes UI colours 255 and 240 by turns, pixel by pixel, which no page may hold, so
// that it stands out on any page and over F7's marks.
static uint8_t shown_frame_color(int x, int y) { return (x + y) & 1 ? UI_BACKGROUND : UI_GRID; }

// The screen rectangle from (x1, y1) to (x2, y2), both corners included, cut to the rectangle
// (cx1, cy1) to (cx2, cy2), in F6's frame colours but for the cursor's arrow.
static void shown_frame_fill(int x1, int y1, int x2, int y2, int cx1, int cy1, int cx2, int cy2) {
    for (int y = std::max(y1, cy1); y <= std::min(y2, cy2); y++)
        for (int x = std::max(x1, cx1); x <= std::min(x2, cx2); x++)
            if (!arrow_covers(x, y)) frame[y * SURFACE_W + x] = shown_frame_color(x, y);
}

// F6's cell `i` framed. On the page its 28 outer pixels, where the surface shows the page itself.
// In the zoom window a band three pixels wide on the grid lines round the cell; a side beyond
// the window is drawn at the window's edge, so the band never leaves the window's outline.
static void shown_frame_draw(int i) {
    const int px = i % PAGE_CELLS * CELL_SIDE, py = i / PAGE_CELLS * CELL_SIDE;
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++) {
            if (r != 0 && c != 0 && r != CELL_SIDE - 1 && c != CELL_SIDE - 1) continue;
            const int x = page_x + px + c, y = page_y + py + r;
            if (surface[y * SURFACE_W + x] == cells_page[(py + r) * PAGE_SIZE + px + c])
                frame[y * SURFACE_W + x] = shown_frame_color(x, y);
        }
    const int right = zoom_x + zoom_cells * cell_px, bottom = zoom_y + zoom_cells * cell_px;
    const int left = zoom_x + (px - view_x) * cell_px, top = zoom_y + (py - view_y) * cell_px;
    const int x1 = std::max<int>(left, zoom_x), y1 = std::max<int>(top, zoom_y);
    const int x2 = std::min(left + CELL_SIDE * cell_px, right), y2 = std::min(top + CELL_SIDE * cell_px, bottom);
    shown_frame_fill(x1 - 1, y1 - 1, x2 + 1, y1 + 1, zoom_x, zoom_y, right, bottom);
    shown_frame_fill(x1 - 1, y2 - 1, x2 + 1, y2 + 1, zoom_x, zoom_y, right, bottom);
    shown_frame_fill(x1 - 1, y1 - 1, x1 + 1, y2 + 1, zoom_x, zoom_y, right, bottom);
    shown_frame_fill(x2 - 1, y1 - 1, x2 + 1, y2 + 1, zoom_x, zoom_y, right, bottom);
}

const uint8_t* bank_overlay_frame() {
    // The map screen stands in the zoom window's place.
    const bool window_shown = !map_open;
    if (!bank_overlay_on && !(window_shown && bad_cell_shown >= 0 && cell_in_view(bad_cell_shown))) return surface;
    bank_cells_update();
    const bool shown_marked = shown_cell_in_view();
    frame_compose(bank_overlay_on);
    if (bank_overlay_on && window_shown) markers_draw(-1);
    else if (shown_marked) markers_draw(bad_cell_shown);
    if (shown_marked) shown_frame_draw(bad_cell_shown);
    return frame;
}

void bank_layer_follow() { frame_layer = bank_overlay_on || bad_cell_shown >= 0 ? bank_overlay_frame : nullptr; }

void bank_overlay_reset() {
    frame_layer = nullptr;
}
static const StartValues bank_overlay_start_values(bank_overlay_reset);
