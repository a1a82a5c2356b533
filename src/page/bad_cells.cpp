/*
 * Finds the page's bad cells in turn and recolours one so that its pixels all come from a single
 * bank. bad_cell_next leaves its find in bad_cell_shown, which bad_cell_fit prefers as its target.
 * Both refresh page_cells before reading it, and take the view frame down before the view or the
 * pixels change.
 */
#include "page/bad_cells.h"

#include <algorithm>

#include "doc/palette_store.h"
#include "page/bank_overlay.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/top_line.h"

constexpr int PAGE_CELL_TOTAL = PAGE_CELLS * PAGE_CELLS;

void bad_cell_next() {
    bank_cells_update();
    int found = -1;
    // From the cell after the last shown (the first cell when none was), ending with that one.
    for (int k = 1; k <= PAGE_CELL_TOTAL && found < 0; k++) {
        const int i = (bad_cell_shown + k) % PAGE_CELL_TOTAL;
        if (page_cells[i].bad()) found = i;
    }
    if (found < 0) {
        file_name_note("NO BAD CELL");
        return;
    }
    view_frame_hide();
    const int last = PAGE_SIZE - zoom_cells, half = zoom_cells / 2;
    // The cell's middle goes to the window's middle, held within the page: with zoom_cells at 64,
    // column 5 gives 40 + 4 - 32 = 12, while column 0 gives -28, raised to 0.
    view_x = (int16_t)std::clamp(found % PAGE_CELLS * CELL_SIDE + CELL_SIDE / 2 - half, 0, last);
    view_y = (int16_t)std::clamp(found / PAGE_CELLS * CELL_SIDE + CELL_SIDE / 2 - half, 0, last);
    zoom_redraw();
    view_frame_show();
    cursor_show();
    bad_cell_shown = found;
    bank_layer_follow();
}

uint8_t fitted_color(uint8_t v, int bank) {
    const int first = bank * 16;
    if (!color_ui(v) && color_clear(v)) return (uint8_t)first;
    if (!color_ui(v) && color_bank(v) == bank) return v;
    // UI colours always end up here, since both tests above pass them by. The search starts one
    // entry past the bank's colour 0, so for bank 2 it covers entries 33..47.
    return (uint8_t)(first + 1 + palette_nearest(palette + 3 * v, palette + 3 * (first + 1), 15));
}

void cell_fit(int x, int y, int bank) {
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++) put_pixel(x + c, y + r, fitted_color(get_pixel(x + c, y + r), bank));
}

void bad_cell_fit() {
    bank_cells_update();
    int target = -1;
    if (bad_cell_shown >= 0 && cell_in_view(bad_cell_shown) && page_cells[bad_cell_shown].bad()) {
        target = bad_cell_shown;
    } else {
        const int px = view_x + zoom_cells / 2, py = view_y + zoom_cells / 2;
        const int centre = py / CELL_SIDE * PAGE_CELLS + px / CELL_SIDE;
        if (page_cells[centre].bad()) target = centre;
    }
    // Leaving before the frame comes down keeps the screen as it was.
    if (target < 0) return;
    const int bank = page_cells[target].majority;
    const int x = page_x + target % PAGE_CELLS * CELL_SIDE, y = page_y + target / PAGE_CELLS * CELL_SIDE;
    // The frame may lie on the cell's pixels: with it down the surface holds the page itself.
    view_frame_hide();
    cell_fit(x, y, bank);
    zoom_redraw();
    view_frame_show();
    cursor_show();
}
