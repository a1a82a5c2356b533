// Ctrl+T: the page as the document's console shows it. While the view is on, the screen shows
// with a colour table of its own (platform/display.h's table_layer): each user colour cut to the
// console's depth and widened back to the table's 6 bits, and colour 0 of every bank as colour 0,
// which is what a pixel of value 16k shows on every console. The UI colours stay. color_table,
// the palette and the surface keep their true values, so the tools, the files and the session
// never see the view.
//
// While it is on, the top line's memory field shows the budget: the tiles the export would write
// against the console's limit and the banks the page uses against its palettes ("980/1024 4/8").
#pragma once
#include <cstdint>

extern bool console_view_on;

// Ctrl+T, in the editor and the map editor.
void console_view_toggle();

// A 6-bit component `c` as a console of `depth` bits per component (2..5) shows it, in 6 bits:
// c cut to its top `depth` bits, t, then widened back: 2 bits as 21t, 3 bits as 9t, 4 bits as
// (t << 2) | (t >> 2), 5 bits as (t << 1) | (t >> 4).
uint8_t console_component(uint8_t c, int depth);

// The colour table the view shows with, made from color_table for the document's console.
const uint8_t* console_view_table();

// What the export of the page would hold, as the budget counts it (files/export_budget.h keeps
// it): tiles against the tiles the console holds from its least tile base, banks against its
// palettes.
struct Budget {
    int tiles = 0, tile_limit = 0, banks = 0, bank_limit = 0;
};
extern Budget budget;

// The memory field's text for the budget: "980/1024 4/8", the bank limit left out when the
// whole is wider than `columns`.
void budget_text(const Budget& b, int columns, char* out, int size);

void console_view_reset();
