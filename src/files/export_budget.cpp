#include "files/export_budget.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "doc/console.h"
#include "doc/pattern_map.h"
#include "files/export_cells.h"
#include "files/export_dialog.h"
#include "files/export_format.h"
#include "platform/start_values.h"
#include "ui/console_view.h"
#include "ui/geometry.h"
#include "ui/overlays.h"

namespace {

constexpr int CELL_COUNT = PAGE_CELLS * PAGE_CELLS, COUNTED_BYTES = PAGE_SIZE * PAGE_SIZE;

// What the last count was made for.
struct Counted {
    int target;
    bool flip, dedupe;
    bool operator==(const Counted&) const = default;
};

// The export's dedupe keeps one tile for each set of cells that equal one another, mirrored where
// FLIP is on and the console flips tiles: a cell's key is the least of those of its copies the
// export would find it as, so the tiles are the blank one and one for each key.
CellPixels tile_key(const CellPixels& pixels, bool flip) {
    CellPixels key = pixels;
    for (int f = 1; flip && f < 4; f++) key = std::min(key, tile_flipped(pixels, f));
    return key;
}

Counted counted;
bool counted_any;   // false: nothing counted yet, every cell is counted at the next update
uint8_t page_counted[COUNTED_BYTES];
struct CellCount {
    CellPixels key;
    int bank;   // EXPORT_NO_BANK: blank, no tile of its own
};
CellCount cells[CELL_COUNT];
std::unordered_map<CellPixels, int, CellPixelsHash> key_cells;   // a key to its cells
int bank_cells[16];                                               // a bank to its cells

void cell_uncount(const CellCount& c) {
    if (c.bank == EXPORT_NO_BANK) return;
    bank_cells[c.bank]--;
    auto it = key_cells.find(c.key);
    if (--it->second == 0) key_cells.erase(it);
}

void cell_count(const CellCount& c) {
    if (c.bank == EXPORT_NO_BANK) return;
    bank_cells[c.bank]++;
    key_cells[c.key]++;
}

bool cell_unchanged(const uint8_t* now, const uint8_t* was) {
    for (int r = 0; r < CELL_SIDE; r++)
        if (std::memcmp(now + r * PAGE_SIZE, was + r * PAGE_SIZE, CELL_SIDE) != 0) return false;
    return true;
}

}  // namespace

void budget_update() {
    static uint8_t page[COUNTED_BYTES];
    page_read(page);
    const Counted now{console_current, export_choice_flip && console_flips(console_current), export_choice_dedupe};
    bool page_counted_already = false;
    if (!counted_any || !(now == counted)) {
        key_cells.clear();
        for (int& n : bank_cells) n = 0;
        counted_any = false;
    } else {
        page_counted_already = std::memcmp(page, page_counted, COUNTED_BYTES) == 0;
    }
    for (int n = 0; !page_counted_already && n < CELL_COUNT; n++) {
        const int at = n / PAGE_CELLS * CELL_SIDE * PAGE_SIZE + n % PAGE_CELLS * CELL_SIDE;
        if (counted_any && cell_unchanged(page + at, page_counted + at)) continue;
        if (counted_any) cell_uncount(cells[n]);
        const ExportCell cell = export_cell(page + at, PAGE_SIZE);
        cells[n] = {tile_key(cell.pixels, now.flip), cell.bank};
        cell_count(cells[n]);
    }
    std::memcpy(page_counted, page, COUNTED_BYTES);
    counted = now;
    counted_any = true;

    const Console& k = consoles[console_current];
    budget.tiles = now.dedupe ? 1 + (int)key_cells.size() : CELL_COUNT;
    budget.tile_limit = k.tile_limit - k.least_tile_base;
    // The map's palette overrides are banks the entries use too.
    unsigned banks = 0;
    for (int b = 0; b < 16; b++)
        if (bank_cells[b] > 0) banks |= 1u << b;
    for (size_t i = 0; i < sizeof cell_attrs; i++)
        if (cell_attrs[i] & ATTR_OVERRIDE && pattern_map[i] != 0) banks |= 1u << attr_bank(cell_attrs[i]);
    budget.banks = std::popcount(banks);
    budget.bank_limit = k.palettes;
}

void export_budget_reset() {
    counted_any = false;
    key_cells.clear();
    for (int& n : bank_cells) n = 0;
}
static const StartValues export_budget_start_values(export_budget_reset);
