/*
 * Recolours page pixels on the surface by whole banks, either trading two banks or folding one
 * into another. Both operations refuse the same pairs through banks_movable and end by redrawing
 * the zoom window; only the swap alters the palette.
 */
#include "page/bank_moves.h"

#include <algorithm>

#include "doc/palette_store.h"
#include "page/bad_cells.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "ui/cell_banks.h"
#include "ui/cursor.h"
#include "ui/geometry.h"

static bool banks_movable(int from, int to) {
    return from != to && from >= 0 && to >= 0 && from <= BANK_LAST_USER && to <= BANK_LAST_USER;
}

void bank_swap(int from, int to) {
    if (!banks_movable(from, to)) return;
    // The frame and the cursor may lie on page pixels: with them down the surface holds the page.
    view_frame_hide();
    for (int y = 0; y < PAGE_SIZE; y++)
        for (int x = 0; x < PAGE_SIZE; x++) {
            const uint8_t v = get_pixel(page_x + x, page_y + y);
            const int bank = color_bank(v);
            // The XOR turns either bank number into the other and keeps the low four bits: for
            // banks 2 and 5, 0x23 ^ 0x70 gives 0x53, and 0x53 gives 0x23.
            if (bank == from || bank == to) put_pixel(page_x + x, page_y + y, (uint8_t)(v ^ (from ^ to) << 4));
        }
    std::swap_ranges(palette + 48 * from, palette + 48 * (from + 1), palette + 48 * to);
    set_dac(0, 255, palette);
    zoom_redraw();
    view_frame_show();
    cursor_show();
}

void bank_merge(int from, int to) {
    if (!banks_movable(from, to)) return;
    view_frame_hide();
    for (int cy = 0; cy < PAGE_CELLS; cy++)
        for (int cx = 0; cx < PAGE_CELLS; cx++) {
            const int x = page_x + cx * CELL_SIDE, y = page_y + cy * CELL_SIDE;
            const CellBanks cell = cell_banks(surface + y * SURFACE_W + x, SURFACE_W);
            if (cell.banks == 0 || cell.majority != from) continue;
            // This remaps the cell's pixels of every bank other than `to`, not just those of
            // `from`.
            cell_fit(x, y, to);
        }
    zoom_redraw();
    view_frame_show();
    cursor_show();
}
