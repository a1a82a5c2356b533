// The export's view of one cell of the page: its 64 pixel values as the tile holds them and the
// bank it takes, and the tile's flipped copies. The export and the budget (files/export_budget.h)
// both read the page's cells through these.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "ui/cell_banks.h"

// A cell's 64 pixel values (0..15), row by row.
using CellPixels = std::array<uint8_t, 64>;

struct CellPixelsHash {
    size_t operator()(const CellPixels& p) const {
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < 64; i += 8) {
            uint64_t w;
            std::memcpy(&w, p.data() + i, 8);
            h = (h ^ w) * 1099511628211ull;
            h ^= h >> 29;
        }
        return (size_t)h;
    }
};

constexpr int EXPORT_NO_BANK = -1;

struct ExportCell {
    CellPixels pixels;
    CellBanks judged;   // the cell rule's judgement
    int bank;           // the bank the tile takes: the majority bank, EXPORT_NO_BANK for a blank cell
};

// The cell whose top-left pixel is at `top_left`, rows `pitch` bytes apart. A bad cell (which the
// export refuses) takes its majority bank, as Shift+F6 would fit it.
ExportCell export_cell(const uint8_t* top_left, int pitch);

// `p` mirrored by `flips` (FLIP_H, FLIP_V of files/export_format.h).
CellPixels tile_flipped(const CellPixels& p, int flips);
