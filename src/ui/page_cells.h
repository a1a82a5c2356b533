// The page's 8x8 cells judged by the bank rule (ui/cell_banks.h) and kept up to date as the page
// changes: what the live bank overlay (page/bank_overlay.h) draws, and the top line counts while
// it is on.
#pragma once
#include <cstdint>

#include "doc/document.h"
#include "ui/cell_banks.h"

extern bool bank_overlay_on;
// The page's cells row by row, and how many are bad, as of the last bank_cells_update.
extern CellBanks page_cells[PAGE_CELLS * PAGE_CELLS];
extern int bad_cell_count;
// The page as the last update read it, row by row, under whatever is drawn over it.
extern uint8_t cells_page[PAGE_SIZE * PAGE_SIZE];
// What each page pixel shows of its cell's judgement, kept with page_cells so that a frame of the
// overlay composes from them without judging anything: 0xFF on the ring of a bad cell (its 28
// outer pixels), else 0; and whether the pixel offends (pixel_offends).
extern uint8_t cells_ring[PAGE_SIZE * PAGE_SIZE];
extern bool cells_odd[PAGE_SIZE * PAGE_SIZE];

// Brings page_cells up to the page as it stands, under the cursor, the frames and the line
// tool's band that may be drawn over it: only the cells whose pixels changed are judged again,
// so a frame in which nothing changed costs one read and compare of the page.
void bank_cells_update();
void page_cells_reset();
