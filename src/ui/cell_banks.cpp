#include "ui/cell_banks.h"

#include <cstring>

#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/overlays.h"
#include "ui/view.h"

CellBanks cell_banks(const uint8_t* pixels, int pitch) {
    int count[BANK_LAST_USER + 1] = {};
    CellBanks cell;
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++) {
            const uint8_t v = pixels[r * pitch + c];
            if (color_ui(v)) cell.ui = true;
            else if (!color_clear(v)) count[color_bank(v)]++;
        }
    for (int b = 0; b <= BANK_LAST_USER; b++) {
        if (count[b] > 0) cell.banks |= uint16_t(1u << b);
        if (count[b] > count[cell.majority]) cell.majority = (uint8_t)b;
    }
    return cell;
}

uint64_t cell_offenders(const uint8_t* pixels, int pitch, const CellBanks& cell) {
    uint64_t marks = 0;
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++)
            if (pixel_offends(pixels[r * pitch + c], cell)) marks |= uint64_t{1} << (r * CELL_SIDE + c);
    return marks;
}

uint64_t corner_offenders(const uint8_t* pixels, int pitch) {
    const int reference = color_bank(pixels[0]);
    uint64_t marks = 0;
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++)
            if (color_bank(pixels[r * pitch + c]) != reference) marks |= uint64_t{1} << (r * CELL_SIDE + c);
    return marks;
}

int page_bad_cells(const uint8_t* page) {
    constexpr int side = PAGE_CELLS * CELL_SIDE;
    int n = 0;
    for (int cy = 0; cy < PAGE_CELLS; cy++)
        for (int cx = 0; cx < PAGE_CELLS; cx++)
            n += cell_banks(page + cy * CELL_SIDE * side + cx * CELL_SIDE, side).bad();
    return n;
}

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
    const uint64_t odd = cell_offenders(cells_page + at, PAGE_SIZE, cell);
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++) {
            const int k = at + r * PAGE_SIZE + c;
            const bool ring = r == 0 || c == 0 || r == CELL_SIDE - 1 || c == CELL_SIDE - 1;
            cells_ring[k] = cell.bad() && ring ? 0xFF : 0;
            cells_odd[k] = odd >> (r * CELL_SIDE + c) & 1;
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
            const bool was_bad = judged && cell.bad();
            cell = cell_banks(now + at, PAGE_SIZE);
            bad_cell_count += int(cell.bad()) - int(was_bad);
            cell_marks(cell, cy * BAND_BYTES + at);
        }
        std::memcpy(was, now, BAND_BYTES);
    }
    judged = true;
}

int bad_cell_shown;

bool cell_in_view(int i) {
    const int x = i % PAGE_CELLS * CELL_SIDE, y = i / PAGE_CELLS * CELL_SIDE;
    return x + CELL_SIDE > view_x && x < view_x + zoom_cells && y + CELL_SIDE > view_y && y < view_y + zoom_cells;
}

bool shown_cell_in_view() {
    return !map_open && bad_cell_shown >= 0 && cell_in_view(bad_cell_shown) && page_cells[bad_cell_shown].bad();
}

int bad_cell_rank(int i) {
    int rank = 1;
    for (int k = 0; k < i; k++) rank += page_cells[k].bad();
    return rank;
}

void cell_banks_reset() {
    bad_cell_shown = -1;
    bank_overlay_on = false;
    zero_fill(page_cells, sizeof page_cells);
    zero_fill(cells_ring, sizeof cells_ring);
    zero_fill(cells_odd, sizeof cells_odd);
    bad_cell_count = 0;
    judged = false;
}
static const StartValues cell_banks_start_values(cell_banks_reset);
