/*
 * Builds the colour table that shows the page in the console's colours, switches it in and out
 * through table_layer, and formats the budget text.
 */
#include "ui/console_view.h"

#include <cstdio>
#include <cstring>

#include "doc/console.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cell_banks.h"

bool console_view_on;
Budget budget;

uint8_t console_component(uint8_t c, int depth) {
    // At depth 3, c = 50 gives t = 50 >> 3 = 6 and shows as 54; the full 63 gives 7 and comes back
    // as 63.
    const int t = (c & 63) >> (6 - depth);
    switch (depth) {
    case 2: return (uint8_t)(21 * t);
    case 3: return (uint8_t)(9 * t);
    case 4: return (uint8_t)(t << 2 | t >> 2);
    default: return (uint8_t)(t << 1 | t >> 4);
    }
}

const uint8_t* console_view_table() {
    // One buffer serves every call, so a returned table holds only until the next call.
    static uint8_t table[768];
    const int depth = consoles[console_current].colour_depth;
    std::memcpy(table, color_table, sizeof table);
    for (int e = 0; e < 240; e++) {
        // Value 32, colour 0 of bank 2, takes entry 0. Entries from 240 on keep the copied
        // colours.
        const int from = color_clear((uint8_t)e) ? 0 : e;
        for (int k = 0; k < 3; k++) table[3 * e + k] = console_component(color_table[3 * from + k], depth);
    }
    return table;
}

void console_view_toggle() {
    console_view_on = !console_view_on;
    // The flag and the layer change together, here and in the reset.
    table_layer = console_view_on ? console_view_table : nullptr;
}

void budget_text(const Budget& b, int columns, char* out, int size) {
    std::snprintf(out, size, "%d/%d %d/%d", b.tiles, b.tile_limit, b.banks, b.bank_limit);
    if ((int)std::strlen(out) > columns) std::snprintf(out, size, "%d/%d %d", b.tiles, b.tile_limit, b.banks);
}

void console_view_reset() {
    console_view_on = false;
    table_layer = nullptr;
    budget = Budget{};
}
static const StartValues console_view_start_values(console_view_reset);
