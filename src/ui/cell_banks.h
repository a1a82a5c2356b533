// The bank rule of the page's 8x8 cells, in one place for everything that judges it: the live
// overlay, the next-bad-cell key, fitting a cell and the export. (The Enter check keeps its own,
// older rule: a cell's reference bank is its top-left pixel's, and colour 0 counts as bank 0.)
//
// A cell is good when all its pixels take their colours from one 16-colour bank of 0..14. Colour
// 0 of a bank (value 16k) is the hardware's transparent colour: it belongs to every bank and never
// makes a cell mixed. Values 240..255 are the editor's own colours, which no cell may use.
#pragma once
#include <cstdint>

constexpr int CELL_SIDE = 8;
constexpr int PAGE_CELLS = 32;   // cells per side of the 256 x 256 page
constexpr int BANK_LAST_USER = 14;

inline int color_bank(uint8_t v) { return v >> 4; }
// Colour 0 of its bank, the transparent colour (240, colour 0 of the UI bank, is a UI colour too).
inline bool color_clear(uint8_t v) { return (v & 15) == 0; }
inline bool color_ui(uint8_t v) { return v >= 240; }

struct CellBanks {
    uint16_t banks = 0;     // bit b: a pixel of user bank b (0..14) other than its colour 0
    uint8_t majority = 0;   // the user bank holding most of those pixels, ties to the lower; 0 if none
    bool ui = false;        // a pixel of 240..255
    bool mixed() const { return (banks & (banks - 1)) != 0; }
    bool bad() const { return ui || mixed(); }
};

// The cell whose top-left pixel is at `pixels`, rows `pitch` bytes apart.
CellBanks cell_banks(const uint8_t* pixels, int pitch);

// Whether pixel value v breaks its cell's rule: a UI colour, or a colour outside the majority
// bank that is no bank's colour 0. These are the pixels the markers show.
inline bool pixel_offends(uint8_t v, const CellBanks& cell) {
    return color_ui(v) || (!color_clear(v) && color_bank(v) != cell.majority);
}

// The bad cells of a 256 x 256 page held row by row.
int page_bad_cells(const uint8_t* page);
