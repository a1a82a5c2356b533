// Ctrl+G and Ctrl+B on a page of five banks, in the console's view: merging one bank into another
// brings it within the Mega Drive's four palettes, and swapping a bank into 0..3 lets bank k be
// palette k; each is one undo step, and the budget follows.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "doc/console.h"
#include "doc/palette_store.h"
#include "files/export.h"
#include "files/export_budget.h"
#include "files/pcx.h"
#include "palette/panels.h"
#include "support/e2e.h"
#include "support/script.h"
#include "ui/colors.h"
#include "ui/console_view.h"
#include "ui/input.h"
#include "ui/overlays.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Banks 1, 2, 3, 5 and 7, a row of cells each (colour 0 of its bank among them); bank 7's colours
// lie next to bank 1's, colour for colour, so that a fit takes 0x7i to 0x1i.
struct Fixture {
    Bytes page = Bytes(256 * 256, 0), pal = Bytes(768, 0);
    Fixture() {
        for (int e = 0; e < 240; e++)
            for (int k = 0; k < 3; k++) pal[3 * e + k] = (uint8_t)((e * (7 + 4 * k)) % 60);
        for (int i = 1; i < 16; i++)
            for (int k = 0; k < 3; k++) {
                pal[3 * (0x10 + i) + k] = (uint8_t)(4 * i + (k == 1 ? 1 : 0));
                pal[3 * (0x70 + i) + k] = (uint8_t)(pal[3 * (0x10 + i) + k] + 1);
            }
        for (int e = 240; e < 256; e++)
            for (int k = 0; k < 3; k++) pal[3 * e + k] = ui_colors[e - 240][k];
        std::mt19937 rng(5);
        const int banks[5] = {1, 2, 3, 5, 7};
        for (int row = 0; row < 5; row++)
            for (int y = row * 8; y < row * 8 + 8; y++)
                for (int x = 0; x < 256; x++) page[y * 256 + x] = (uint8_t)(banks[row] * 16 + rng() % 16);
    }
};

std::string picture(const Fixture& f) {
    const std::string path = make_temp_dir() + "/BANKS.PCX";
    const Bytes bytes = pcx_encode(f.page.data(), f.pal.data());
    write_file(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// The grid's cell of colour `e`, and the column paged to bank `bank` from bank 0.
std::string grid(int e) { return click(at(COLOR_GRID, 7 * (e % 32) + 3, 7 * (e / 32) + 3), 1); }
std::string column_to(int bank) {
    std::string s;
    for (int i = 0; i < bank; i++) s += click(COLUMN_SCROLL_DOWN, 1);
    return s;
}

const std::string START = "wait 5\nkey Ctrl+T\nwait 2\n", END = "mouse 200 420\nwait 3\n";
const std::string MERGE = column_to(7) + grid(0x13) + "key Ctrl+G\nwait 2\n";
// Then bank 5 into bank 0's place: the column two banks back, the drawing colour in bank 0.
const std::string SWAP = "click left " + middle(COLUMN_SCROLL_UP) + "\nwait 1\nclick left " + middle(COLUMN_SCROLL_UP) +
                         "\nwait 1\n" + grid(0x05) + "key Ctrl+B\nwait 2\n";

Bytes page_now() {
    Bytes page(256 * 256);
    page_read(page.data());
    return page;
}

ExportResult md_export(const Bytes& page) {
    ExportOptions o;
    o.target = console_find("md");
    ExportResult r;
    export_encode(page.data(), palette, o, "T", &r);
    return r;
}

TEST(BankMovesE2E, MergeAndSwapBringFiveBanksWithinFour) {
    const Fixture f;
    const std::string file = picture(f);
    ASSERT_EQ(md_export(f.page).refusal, REFUSE_BANKS) << "five banks are too many to start with";

    // Ctrl+G: bank 7's cells take bank 1's colours, colour for colour; nothing else moves.
    RunResult r = run_editor(START + MERGE + END, {"--target", "md", file});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes merged = f.page;
    for (uint8_t& v : merged)
        if (v >> 4 == 7) v = (uint8_t)(0x10 | (v & 15));
    EXPECT_EQ(page_now(), merged);
    EXPECT_EQ(Bytes(palette, palette + 768), f.pal);
    ExportResult e = md_export(merged);
    ASSERT_EQ(e.refusal, REFUSE_NONE) << e.reason;
    EXPECT_TRUE(e.summary.packed);
    budget_update();
    EXPECT_EQ(budget.banks, 4);
    EXPECT_EQ(budget.bank_limit, 4);
    EXPECT_EQ(budget.tiles, e.summary.tiles);

    // Ctrl+B: bank 5 and bank 0 trade pixels and colours; the page shows the same colours, and
    // every used bank now has its palette of its number.
    r = run_editor(START + MERGE + SWAP + END, {"--target", "md", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes swapped = page_now();
    int wrong = 0;
    for (int p = 0; p < 256 * 256; p++) {
        const int v = merged[p], bank = v >> 4;
        wrong += swapped[p] != (bank == 5 ? v - 0x50 : bank == 0 ? v + 0x50 : v);
        for (int k = 0; k < 3; k++) wrong += palette[3 * swapped[p] + k] != f.pal[3 * v + k];
    }
    EXPECT_EQ(wrong, 0);
    e = md_export(swapped);
    ASSERT_EQ(e.refusal, REFUSE_NONE) << e.reason;
    EXPECT_FALSE(e.summary.packed);
    EXPECT_EQ(e.summary.banks_used, 0b1111);

    // Each is one step: Ctrl+Z takes back the swap, then the merge.
    r = run_editor(START + MERGE + SWAP + "key Ctrl+Z\nwait 2\n" + END, {"--target", "md", file});
    EXPECT_EQ(page_now(), merged);
    EXPECT_EQ(Bytes(palette, palette + 768), f.pal);
    r = run_editor(START + MERGE + SWAP + "key Ctrl+Z\nwait 2\nkey Ctrl+Z\nwait 2\n" + END, {"--target", "md", file});
    EXPECT_EQ(page_now(), f.page);
}

// The column and the drawing colour in one bank, or either in the UI bank: nothing changes.
TEST(BankMovesE2E, OneBankOrTheUiBankDoesNothing) {
    const Fixture f;
    const std::string file = picture(f);
    for (const std::string& setup : {grid(0x05), column_to(15) + grid(0x13), grid(0xF5)}) {
        RunResult r = run_editor(START + setup + "key Ctrl+B\nwait 2\nkey Ctrl+G\nwait 2\n" + END, {file});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(page_now(), f.page);
        EXPECT_EQ(Bytes(palette, palette + 768), f.pal);
    }
}

}  // namespace
