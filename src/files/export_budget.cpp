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
PageWatch page_watch;
uint8_t page_counted[COUNTED_BYTES];
struct CellCount {
    CellPixels key;
    int bank;   // EXPORT_NO_BANK: blank, no tile of its own
};
CellCount cells[CELL_COUNT];
std::unordered_map<CellPixels, int, CellPixelsHash> key_cells;   // a key to its cells
int bank_cells[16];                                               // a bank to its cells

// The map's palette overrides on cells that hold a pattern, column by column, as of map_seen.
bool map_counted_any;   // false: every column is counted at the next update
uint64_t map_seen;
uint16_t column_banks[MAP_SIZE];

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

void cell_keep(const uint8_t* now, uint8_t* was) {
    for (int r = 0; r < CELL_SIDE; r++) std::memcpy(was + r * PAGE_SIZE, now + r * PAGE_SIZE, CELL_SIDE);
}

// Counts again the cells whose pixels changed since the last count (all of them after `fresh`).
void page_count(bool fresh, bool flip) {
    static uint8_t page[COUNTED_BYTES];
    page_read(page);
    for (int n = 0; n < CELL_COUNT; n++) {
        const int at = n / PAGE_CELLS * CELL_SIDE * PAGE_SIZE + n % PAGE_CELLS * CELL_SIDE;
        if (!fresh && cell_unchanged(page + at, page_counted + at)) continue;
        if (!fresh) cell_uncount(cells[n]);
        const ExportCell cell = export_cell(page + at, PAGE_SIZE);
        cells[n] = {tile_key(cell.pixels, flip), cell.bank};
        cell_count(cells[n]);
        cell_keep(page + at, page_counted + at);
    }
}

uint16_t column_override_banks(int x) {
    uint16_t banks = 0;
    const uint8_t* attrs = cell_attrs + x * MAP_SIZE;
    const uint16_t* values = pattern_map + x * MAP_SIZE;
    for (int y = 0; y < MAP_SIZE; y++)
        if (attrs[y] & ATTR_OVERRIDE && values[y] != 0) banks |= uint16_t(1u << attr_bank(attrs[y]));
    return banks;
}

// The banks the map's overrides name, the columns written since the last count read again.
unsigned map_override_banks() {
    static unsigned banks;
    if (map_counted_any && map_seen == map_changes) return banks;
    banks = 0;
    for (int x = 0; x < MAP_SIZE; x++) {
        if (!map_counted_any || map_column_change[x] > map_seen) column_banks[x] = column_override_banks(x);
        banks |= column_banks[x];
    }
    map_seen = map_changes;
    map_counted_any = true;
    return banks;
}

}  // namespace

void budget_update() {
    const bool page_changed = page_watch_changed(&page_watch);
    const Counted now{console_current, export_choice_flip && console_flips(console_current), export_choice_dedupe};
    if (!counted_any || !(now == counted)) {
        key_cells.clear();
        for (int& n : bank_cells) n = 0;
        page_count(true, now.flip);
    } else if (page_changed) {
        page_count(false, now.flip);
    }
    counted = now;
    counted_any = true;

    const Console& k = consoles[console_current];
    budget.tiles = now.dedupe ? 1 + (int)key_cells.size() : CELL_COUNT;
    budget.tile_limit = k.tile_limit - k.least_tile_base;
    // The map's palette overrides are banks the entries use too.
    unsigned banks = map_override_banks();
    for (int b = 0; b < 16; b++)
        if (bank_cells[b] > 0) banks |= 1u << b;
    budget.banks = std::popcount(banks);
    budget.bank_limit = k.palettes;
}

void export_budget_reset() {
    counted_any = false;
    map_counted_any = false;
    page_watch.looked = false;
    key_cells.clear();
    for (int& n : bank_cells) n = 0;
}
static const StartValues export_budget_start_values(export_budget_reset);
