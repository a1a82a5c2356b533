/*
 * Splits a page cell into bank-free pixels and one bank, and mirrors such pixels.
 */
#include "files/export_cells.h"

#include "files/export_format.h"

ExportCell export_cell(const uint8_t* top_left, int pitch) {
    ExportCell cell;
    // The mask drops the bank, so 0x23 and 0x53 both give 3.
    for (int i = 0; i < 64; i++) cell.pixels[i] = top_left[i / 8 * pitch + i % 8] & 15;
    cell.judged = cell_banks(top_left, pitch);
    cell.bank = cell.judged.banks ? cell.judged.majority : EXPORT_NO_BANK;
    return cell;
}

CellPixels tile_flipped(const CellPixels& p, int flips) {
    CellPixels out;
    // Walks the output and looks up each source: with FLIP_H alone, out[0] is p[7].
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            out[r * 8 + c] = p[((flips & FLIP_V) ? 7 - r : r) * 8 + ((flips & FLIP_H) ? 7 - c : c)];
    return out;
}
