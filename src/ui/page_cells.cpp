/*
 * Judges the page cell by cell and redoes only what changed. An update reads the page without its
 * overlays and compares it with the copy last judged, first whole, then by rows of cells, then by
 * cell. A cell that differs gets a new judgement, a corrected count and fresh marks.
 */
#include "ui/page_cells.h"

#include <cstring>

#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/overlays.h"

bool bank_overlay_on;
CellBanks page_cells[PAGE_CELLS * PAGE_CELLS];
int bad_cell_count;

constexpr int PAGE_BYTES = PAGE_SIZE * PAGE_SIZE;
constexpr int BAND_BYTES = CELL_SIDE * PAGE_SIZE;   // one row of cells
// The page as it stands (read at each update) and as page_cells judged it.
uint8_t cells_page[PAGE_BYTES];
static uint8_t page_judged[PAGE_BYTES];
static bool judged;   // false: nothing judged yet, every cell is judged at the next update
uint8_t cells_ring[PAGE_BYTES];
bool cells_odd[PAGE_BYTES];

static bool cell_rows_equal(const uint8_t* a, const uint8_t* b) {
    for (int r = 0; r < CELL_SIDE; r++)
        if (std::memcmp(a + r * PAGE_SIZE, b + r * PAGE_SIZE, CELL_SIDE) != 0) return false;
    return true;
}

// The ring and the offending pixels of the cell whose top-left pixel is at `at`.
static void cell_marks(const CellBanks& cell, int at) {
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++) {
            const int k = at + r * PAGE_SIZE + c;
            const bool ring = r == 0 || c == 0 || r == CELL_SIDE - 1 || c == CELL_SIDE - 1;
            cells_ring[k] = cell.bad() && ring ? 0xFF : 0;
            cells_odd[k] = pixel_offends(cells_page[k], cell);
        }
}

void bank_cells_update() {
    page_read(cells_page);
    if (judged && std::memcmp(cells_page, page_judged, PAGE_BYTES) == 0) return;
    for (int cy = 0; cy < PAGE_CELLS; cy++) {
        const uint8_t* now = cells_page + cy * BAND_BYTES;
        uint8_t* was = page_judged + cy * BAND_BYTES;
        if (judged && std::memcmp(now, was, BAND_BYTES) == 0) continue;
        for (int cx = 0; cx < PAGE_CELLS; cx++) {
            const int at = cx * CELL_SIDE;
            if (judged && cell_rows_equal(now + at, was + at)) continue;
            CellBanks& cell = page_cells[cy * PAGE_CELLS + cx];
            // Taken before the cell is overwritten, so the count moves by the difference: bad to
            // good adds 0 - 1 = -1. It is false on the first pass, when nothing has been counted.
            const bool was_bad = judged && cell.bad();
            cell = cell_banks(now + at, PAGE_SIZE);
            bad_cell_count += int(cell.bad()) - int(was_bad);
            // For cx 3 and cy 2 the offset is 2 * 2048 + 24 = 4120.
            cell_marks(cell, cy * BAND_BYTES + at);
        }
        // Waits until the row's cells are all compared: an earlier copy would hide their changes.
        std::memcpy(was, now, BAND_BYTES);
    }
    judged = true;
}

void page_cells_reset() {
    bank_overlay_on = false;
    zero_fill(page_cells, sizeof page_cells);
    zero_fill(cells_ring, sizeof cells_ring);
    zero_fill(cells_odd, sizeof cells_odd);
    bad_cell_count = 0;
    // While this is false page_judged is not compared, so its old pixels can stay.
    judged = false;
}
static const StartValues page_cells_start_values(page_cells_reset);
