/*
 * Tallies a cell's pixels by colour bank to find which banks it uses and which one leads, then
 * judges a page cell by cell to count the bad ones.
 */
#include "ui/cell_banks.h"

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
        // The strict comparison leaves ties with the lower bank: 5 pixels each in banks 2 and 6
        // give 2.
        if (count[b] > count[cell.majority]) cell.majority = (uint8_t)b;
    }
    return cell;
}

int page_bad_cells(const uint8_t* page) {
    constexpr int side = PAGE_CELLS * CELL_SIDE;
    int n = 0;
    for (int cy = 0; cy < PAGE_CELLS; cy++)
        for (int cx = 0; cx < PAGE_CELLS; cx++)
            n += cell_banks(page + cy * CELL_SIDE * side + cx * CELL_SIDE, side).bad();
    return n;
}
