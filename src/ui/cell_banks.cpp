/*
 * Judges 8x8 cells by the bank rule and finds the pixels that break it. bank_cells_update reads
 * the page into the spare one of two copies, compares it with the copy last judged and judges only
 * the cells that differ, keeping page_cells and bad_cell_count in step. The view and rank
 * functions read page_cells, so they answer for the last update and not for changes made since.
 */
#include "ui/cell_banks.h"

#include <array>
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
            // UI colours are taken out first, so color_bank is at most 14 here and stays inside
            // count.
            if (color_ui(v)) cell.ui = true;
            else if (!color_clear(v)) count[color_bank(v)]++;
        }
    // The strict comparison leaves ties with the lower bank: 10 pixels each of banks 2 and 5 give
    // banks 0x24 and majority 2, and two bits set make the cell mixed.
    for (int b = 0; b <= BANK_LAST_USER; b++) {
        if (count[b] > 0) cell.banks |= uint16_t(1u << b);
        if (count[b] > count[cell.majority]) cell.majority = (uint8_t)b;
    }
    return cell;
}

// For each majority bank, bit 0 of entry v: whether pixel value v offends (pixel_offends).
static const std::array<std::array<uint8_t, 256>, 16> OFFENDS = [] {
    std::array<std::array<uint8_t, 256>, 16> table{};
    for (int m = 0; m < 16; m++)
        for (int v = 0; v < 256; v++) table[m][v] = color_ui(uint8_t(v)) || (!color_clear(uint8_t(v)) && color_bank(uint8_t(v)) != m);
    return table;
}();

// Table entries are 0 or 1 and are widened to 64 bits before the shift, which reaches 63 for the
// last pixel.
uint64_t cell_offenders(const uint8_t* pixels, int pitch, const CellBanks& cell) {
    const uint8_t* offends = OFFENDS[cell.majority].data();
    uint64_t marks = 0;
    for (int r = 0; r < CELL_SIDE; r++)
        for (int c = 0; c < CELL_SIDE; c++) marks |= uint64_t{offends[pixels[r * pitch + c]]} << (r * CELL_SIDE + c);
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
    // Neighbouring cells start 8 bytes apart, rows of cells 8 * 256 = 2048 bytes apart.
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
// Two copies of the page, taken by turns: the one page_cells judged (cells_page) and the one
// the next update reads the page into. After an update that judged anything the one read becomes
// cells_page: its cells that were not judged again are equal in both.
static uint8_t page_copies[2][PAGE_BYTES];
static int judged_copy;
const uint8_t* cells_page = page_copies[0];
static bool judged;   // false: nothing judged yet, every cell is judged at the next update

static bool cell_rows_equal(const uint8_t* a, const uint8_t* b) {
    for (int r = 0; r < CELL_SIDE; r++)
        if (std::memcmp(a + r * PAGE_SIZE, b + r * PAGE_SIZE, CELL_SIDE) != 0) return false;
    return true;
}

// Compares from coarse to fine: the whole page, then each band of cells, then the single cell. The
// early return leaves the copies unswapped, so the next read goes into the same spare.
void bank_cells_update() {
    uint8_t* read = page_copies[judged_copy ^ 1];
    const uint8_t* was = page_copies[judged_copy];
    page_read(read);
    if (judged && std::memcmp(read, was, PAGE_BYTES) == 0) return;
    for (int cy = 0; cy < PAGE_CELLS; cy++) {
        const uint8_t* now = read + cy * BAND_BYTES;
        const uint8_t* before = was + cy * BAND_BYTES;
        if (judged && std::memcmp(now, before, BAND_BYTES) == 0) continue;
        for (int cx = 0; cx < PAGE_CELLS; cx++) {
            const int at = cx * CELL_SIDE;
            if (judged && cell_rows_equal(now + at, before + at)) continue;
            CellBanks& cell = page_cells[cy * PAGE_CELLS + cx];
            // In the first pass was_bad is false for every cell, so the count builds up from the 0
            // that the reset left; later passes add only the difference.
            const bool was_bad = judged && cell.bad();
            cell = cell_banks(now + at, PAGE_SIZE);
            bad_cell_count += int(cell.bad()) - int(was_bad);
        }
    }
    judged_copy ^= 1;
    cells_page = read;
    judged = true;
}

int bad_cell_shown;

// Cell 35 covers x 24..31 and y 8..15; with view_x 31 its last column still counts as in view,
// with view_x 32 it does not.
bool cell_in_view(int i) {
    const int x = i % PAGE_CELLS * CELL_SIDE, y = i / PAGE_CELLS * CELL_SIDE;
    return x + CELL_SIDE > view_x && x < view_x + zoom_cells && y + CELL_SIDE > view_y && y < view_y + zoom_cells;
}

bool shown_cell_in_view() {
    return !map_open && bad_cell_shown >= 0 && cell_in_view(bad_cell_shown) && page_cells[bad_cell_shown].bad();
}

// Counts the bad cells before i and adds 1; whether i itself is bad is not tested.
int bad_cell_rank(int i) {
    int rank = 1;
    for (int k = 0; k < i; k++) rank += page_cells[k].bad();
    return rank;
}

// judged_copy and cells_page have to name the same copy, and clearing judged makes the next update
// judge every cell whatever the zeroed copies hold.
void cell_banks_reset() {
    bad_cell_shown = -1;
    bank_overlay_on = false;
    zero_fill(page_cells, sizeof page_cells);
    zero_fill(page_copies, sizeof page_copies);
    judged_copy = 0;
    cells_page = page_copies[0];
    bad_cell_count = 0;
    judged = false;
}
static const StartValues cell_banks_start_values(cell_banks_reset);
