// The budget against the export's own counts, after random edits of the page for every console,
// and the memory field's text for it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "doc/console.h"
#include "doc/palette_store.h"
#include "doc/pattern_map.h"
#include "files/export.h"
#include "files/export_budget.h"
#include "files/export_dialog.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/console_view.h"
#include "ui/geometry.h"
#include "ui/overlays.h"

namespace {

using Bytes = std::vector<uint8_t>;

void page_write(const Bytes& page) {
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) put_pixel(page_x + x, page_y + y, page[y * 256 + x]);
}

// The cell (cx, cy) of `page` as 64 values.
void cell_copy(Bytes& page, int from, int to, int flips) {
    Bytes cell(64);
    for (int i = 0; i < 64; i++) cell[i] = page[(from / 32 * 8 + i / 8) * 256 + from % 32 * 8 + i % 8];
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) {
            const int sr = flips & 2 ? 7 - r : r, sc = flips & 1 ? 7 - c : c;
            page[(to / 32 * 8 + r) * 256 + to % 32 * 8 + c] = cell[sr * 8 + sc];
        }
}

// One edit that keeps every cell in one bank: a pixel of the cell's own bank (its colour 0 too),
// a copy of another cell, mirrored or not, a cell emptied, or a cell moved to another bank.
void edit(Bytes& page, std::mt19937& rng, int banks) {
    const int cell = (int)(rng() % 1024), x = cell % 32 * 8, y = cell / 32 * 8;
    auto at = [&](int i) -> uint8_t& { return page[(y + i / 8) * 256 + x + i % 8]; };
    int bank = 0;
    for (int i = 0; i < 64; i++)
        if (at(i) & 15) bank = at(i) >> 4;
    switch (rng() % 4) {
    case 0: at((int)(rng() % 64)) = (uint8_t)(bank * 16 + rng() % 4); break;
    case 1: cell_copy(page, (int)(rng() % 1024), cell, (int)(rng() % 4)); break;
    case 2:
        for (int i = 0; i < 64; i++) at(i) = (uint8_t)(rng() % 3 * 16);
        break;
    default: {
        const int to = (int)(rng() % banks);
        for (int i = 0; i < 64; i++) at(i) = (uint8_t)(to * 16 + (at(i) & 15));
    }
    }
}

// What the export counts: its tiles and its banks, or -1 where it refuses for another reason.
void export_counts(int target, int* tiles, int* banks) {
    Bytes page(256 * 256);
    page_read(page.data());
    ExportOptions o;
    o.target = target;
    o.flip = export_choice_flip;
    o.dedupe = export_choice_dedupe;
    ExportResult r;
    export_encode(page.data(), palette, o, "T", &r);
    *tiles = *banks = -1;
    if (r.refusal == REFUSE_NONE) {
        *tiles = r.summary.tiles;
        *banks = std::popcount(r.summary.banks_used);
    } else if (r.refusal == REFUSE_TILES) {
        std::sscanf(r.reason.c_str(), "TOO MANY TILES (%d", tiles);
    } else if (r.refusal == REFUSE_BANKS) {
        std::sscanf(r.reason.c_str(), "TOO MANY BANKS (%d", banks);
    }
}

TEST(ExportBudget, EqualsTheExportsCountsAfterRandomEdits) {
    const struct {
        int target;
        bool flip, dedupe;
    } cases[] = {{0, true, true}, {1, true, true}, {2, true, true}, {3, true, true}, {4, true, true},
                 {5, true, true}, {0, false, true}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << consoles[c.target].option << (c.flip ? "" : ", no flip")
                                        << (c.dedupe ? "" : ", no dedupe"));
        reset_all();
        console_current = c.target;
        export_choice_flip = c.flip;
        export_choice_dedupe = c.dedupe;
        std::mt19937 rng(7 + c.target);
        // 40 cells of their own in up to six banks, the rest copies of them (some mirrored) or
        // blank, so that the Sega consoles' 448 tiles are not all taken at once.
        Bytes page(256 * 256, 0);
        for (int n = 0; n < 1024; n++) {
            const int x = n % 32 * 8, y = n / 32 * 8, bank = n % 6;
            if (n < 40)
                for (int i = 0; i < 64; i++) page[(y + i / 8) * 256 + x + i % 8] = (uint8_t)(bank * 16 + rng() % 16);
            else if (rng() % 3 == 0)
                cell_copy(page, (int)(rng() % 40), n, (int)(rng() % 4));
        }
        page_write(page);
        budget_update();
        for (int step = 0; step <= 100; step++) {
            if (step > 0) {
                edit(page, rng, 6);
                page_write(page);
                budget_update();
            }
            int tiles, banks;
            export_counts(c.target, &tiles, &banks);
            if (tiles >= 0) ASSERT_EQ(budget.tiles, tiles) << "after " << step << " edits";
            if (banks >= 0) ASSERT_EQ(budget.banks, banks) << "after " << step << " edits";
        }
        const Console& k = consoles[c.target];
        EXPECT_EQ(budget.tile_limit, k.tile_limit - k.least_tile_base);
        EXPECT_EQ(budget.bank_limit, k.palettes);
    }
}

// A change of console or of FLIP counts the page again, though no pixel changed.
TEST(ExportBudget, FollowsTheConsoleAndTheOptions) {
    reset_all();
    Bytes page(256 * 256, 0);
    for (int i = 0; i < 64; i++) page[(i / 8) * 256 + i % 8] = (uint8_t)(0x10 + i % 8);   // cell 0
    cell_copy(page, 0, 1, 1);   // its mirror image
    page_write(page);
    const struct {
        int target;
        bool flip;
        int tiles;
    } steps[] = {{0, true, 2}, {0, false, 3}, {5, true, 3}, {2, true, 2}};
    for (const auto& s : steps) {
        console_current = s.target;
        export_choice_flip = s.flip;
        budget_update();
        EXPECT_EQ(budget.tiles, s.tiles) << consoles[s.target].option << (s.flip ? "" : ", no flip");
        EXPECT_EQ(budget.bank_limit, consoles[s.target].palettes);
    }
}

TEST(ExportBudget, TheFieldLeavesTheBankLimitOutWhereTheWholeIsTooWide) {
    const struct {
        Budget b;
        const char* text;
    } cases[] = {
        {{980, 1024, 4, 8}, "980/1024 4/8"},
        {{1000, 1984, 12, 16}, "1000/1984 12"},
        {{1025, 1024, 15, 16}, "1025/1024 15"},
    };
    for (const auto& c : cases) {
        char text[32];
        budget_text(c.b, STATUS_MEMORY_COLUMNS, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace

// The map's palette overrides are banks too, counted once each and only on cells that hold a
// pattern; they follow the map though the page stays as it was.
TEST(ExportBudget, CountsTheMapsOverrideBanks) {
    reset_all();
    Bytes page(256 * 256, 0);
    for (int i = 0; i < 64; i++) page[(i / 8) * 256 + i % 8] = (uint8_t)(0x10 + i % 8);   // bank 1
    page_write(page);
    const struct {
        const char* name;
        int cell;          // map cell index; -1: none
        uint16_t value;
        uint8_t attrs;
        int banks;
    } steps[] = {
        {"the page alone", -1, 0, 0, 1},
        {"an override of bank 5", 3, 1, 6, 2},
        {"bank 5 again", 700, 1, 6, 2},
        {"the page's own bank", 9, 1, 2, 2},
        {"priority alone", 10, 1, ATTR_PRIORITY, 2},
        {"an override on an empty cell", 11, 0, 15, 2},
        {"bank 14", 12, 4, 15 | ATTR_PRIORITY, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.cell >= 0) {
            pattern_map[s.cell] = s.value, cell_attrs[s.cell] = s.attrs;
            map_columns_changed(s.cell / MAP_SIZE, s.cell / MAP_SIZE);
        }
        budget_update();
        EXPECT_EQ(budget.banks, s.banks);
    }
}
