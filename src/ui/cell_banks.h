// The bank rule of the page's 8x8 cells, the one place that judges a cell: for the live overlay
// (F7), the next-bad-cell keys (F6, Shift+F6), the export and fitting a picture into the page,
// and, by its own older rule, the Enter check. The page's cells are kept judged here as the page
// changes.
//
// A cell is good when all its pixels take their colours from one 16-colour bank of 0..14. Colour
// 0 of a bank (value 16k) is the hardware's transparent colour: it belongs to every bank and never
// makes a cell mixed. Values 240..255 are the editor's own colours, which no cell may use.
//
// The Enter check's rule: a cell's reference bank is its top-left pixel's, every value v counts
// in bank v >> 4 (colour 0 and the UI colours too), and a pixel of any other bank makes it mixed.
#pragma once
#include <cstdint>

#include "doc/document.h"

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

// The pixels of the cell at `pixels` that break a rule, bit r * 8 + c for pixel (c, r): those
// that offend against `cell`, its judgement, and those the Enter check marks (0: one bank).
uint64_t cell_offenders(const uint8_t* pixels, int pitch, const CellBanks& cell);
uint64_t corner_offenders(const uint8_t* pixels, int pitch);

// The bad cells of a 256 x 256 page held row by row.
int page_bad_cells(const uint8_t* page);

// The page's cells, judged as the page stands and kept up to date as it changes: what the live
// bank overlay (page/bank_overlay.h) draws, F6 walks and Shift+F6 fits, and the top line counts
// while the overlay is on.
extern bool bank_overlay_on;
// The page's cells row by row, and how many are bad, as of the last bank_cells_update.
extern CellBanks page_cells[PAGE_CELLS * PAGE_CELLS];
extern int bad_cell_count;
// The page as the last update read it, row by row, under whatever is drawn over it.
extern const uint8_t* cells_page;

// Brings page_cells up to the page as it stands, under the cursor, the frames and the line
// tool's band that may be drawn over it: only the cells whose pixels changed are judged again,
// so a frame in which nothing changed costs one read and compare of the page.
void bank_cells_update();

// The cell the next-bad-cell key (F6) last showed (row * 32 + column), -1 for none.
extern int bad_cell_shown;
// Whether cell `i` has a pixel in the zoom window.
bool cell_in_view(int i);
// Whether F6's cell is to be seen: the zoom window shows (the map screen does not stand in its
// place), the cell has a pixel in it and is bad as of the last bank_cells_update. Its frame, its
// offending pixels and its place in the memory field show while it is.
bool shown_cell_in_view();
// Where bad cell `i` comes among the page's bad cells, row by row: 1 for the first.
int bad_cell_rank(int i);
void cell_banks_reset();
