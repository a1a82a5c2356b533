// Palette store: start-up contents, the 6-bit/5-bit conversions, and the grey formula.
#include <gtest/gtest.h>

#include <array>

#include "palette/palette.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/colors.h"

namespace {

using Rgb = std::array<int, 3>;

// Tests the palette store by calling its functions directly, without running the editor. Colours
// have three components of 6 bits, up to 63, in the store and 5 bits, up to 31, in the edit
// values, so a trip through the editor halves and then doubles them. Tests call reset_all before
// touching the shared arrays and then write the state they need; the grey tests only call a
// function on numbers and need no set-up.
Rgb entry(int index) { return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]}; }
Rgb table_entry(int index) {
    return {color_table[3 * index], color_table[3 * index + 1], color_table[3 * index + 2]};
}
// Only the palette array is written, not color_table, so a test can plant odd components that the
// edit path would not produce.
void set_entry(int index, Rgb c) {
    for (int k = 0; k < 3; k++) palette[3 * index + k] = static_cast<uint8_t>(c[k]);
}
Rgb edit_values() { return {edit_r, edit_g, edit_b}; }

TEST(PaletteStore, InitWritesRampsDarkGreenBlackGapAndUiColoursAndUploads) {
    // Clearing first means that any colour found afterwards was put there by palette_init.
    reset_all();
    palette_clear();
    palette_init();
    // Each ramp: 32 entries of v = 2i in the channels its mask names.
    const struct { int first; Rgb mask; } ramps[] = {
        {0, {1, 1, 1}},  {32, {1, 0, 0}},  {64, {0, 1, 0}},  {96, {0, 0, 1}},
        {128, {1, 1, 0}}, {160, {0, 1, 1}}, {192, {1, 0, 1}},
    };
    // The grey ramp starts at 1 because entry 0 holds dark green instead of black. Entry 223 is
    // step 31 of the ramp at 192, so v is 62 in red and blue.
    for (const auto& ramp : ramps)
        for (int i = ramp.first == 0 ? 1 : 0; i < 32; i++)
            EXPECT_EQ(entry(ramp.first + i),
                      (Rgb{2 * i * ramp.mask[0], 2 * i * ramp.mask[1], 2 * i * ramp.mask[2]}))
                << "entry " << ramp.first + i;
    EXPECT_EQ(entry(0), (Rgb{8, 14, 8}));
    EXPECT_EQ(entry(1), (Rgb{2, 2, 2}));
    EXPECT_EQ(entry(15), (Rgb{30, 30, 30}));
    EXPECT_EQ(entry(223), (Rgb{62, 0, 62}));
    for (int e = 224; e < 240; e++) EXPECT_EQ(entry(e), (Rgb{0, 0, 0})) << "entry " << e;
    for (int k = 0; k < 16; k++)
        EXPECT_EQ(entry(240 + k), (Rgb{ui_colors[k][0], ui_colors[k][1], ui_colors[k][2]}));
    // The loop above compares with ui_colors itself, so these literals pin both ends of that table
    // as well.
    EXPECT_EQ(entry(240), (Rgb{0, 22, 14}));
    EXPECT_EQ(entry(255), (Rgb{11, 22, 33}));
    for (int e = 0; e < 256; e++) EXPECT_EQ(table_entry(e), entry(e)) << "entry " << e;
}

TEST(PaletteStore, ClearBlacksOutPaletteAndColourTable) {
    reset_all();
    // The arrays are filled first, so that clearing has something to remove.
    palette_init();
    palette_clear();
    for (int e = 0; e < 256; e++) {
        EXPECT_EQ(entry(e), (Rgb{0, 0, 0}));
        EXPECT_EQ(table_entry(e), (Rgb{0, 0, 0}));
    }
}

TEST(PaletteStore, PaletteToEditDropsTheLowBit) {
    // Halving rounds down: 63 and 62 both become 31, 1 becomes 0 and 33 becomes 16.
    const struct { Rgb stored; Rgb edit; } cases[] = {
        {{30, 30, 30}, {15, 15, 15}},
        {{8, 14, 8}, {4, 7, 4}},
        {{63, 62, 1}, {31, 31, 0}},
        {{11, 22, 33}, {5, 11, 16}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        reset_all();
        set_entry(77, c.stored);
        palette_to_edit(77);
        EXPECT_EQ(edit_values(), c.edit);
    }
}

TEST(PaletteStore, EditToPaletteDoublesIntoTheEntryOnlyAndUploads) {
    reset_all();
    palette_init();
    edit_r = 31; edit_g = 0; edit_b = 16;
    edit_to_palette(100);
    EXPECT_EQ(entry(100), (Rgb{62, 0, 32}));
    EXPECT_EQ(table_entry(100), (Rgb{62, 0, 32}));
    // The neighbours keep their blue ramp values, 2 * 3 and 2 * 5, which shows that nothing
    // outside entry 100 was written.
    EXPECT_EQ(entry(99), (Rgb{0, 0, 6}));
    EXPECT_EQ(entry(101), (Rgb{0, 0, 10}));

    // A stored 63 comes back as 62: the editor only makes even components.
    set_entry(50, {63, 1, 63});
    palette_to_edit(50);
    edit_to_palette(50);
    EXPECT_EQ(entry(50), (Rgb{62, 0, 62}));
}

TEST(PaletteStore, RoundTripLeavesEvenEntriesUnchanged) {
    reset_all();
    palette_init();
    // The loop stops before the interface colours, which may have odd components: {11, 22, 33}
    // would come back as {10, 22, 32}.
    for (int e = 0; e < 240; e++) {
        Rgb before = entry(e);
        palette_to_edit(e);
        edit_to_palette(e);
        EXPECT_EQ(entry(e), before) << "entry " << e;
    }
}

TEST(Greyscale, GreyLevelFollowsTheDoubleArithmetic) {
    // The expected greys fit weights of 0.30, 0.59 and 0.11 rounded to the nearest integer: {8,
    // 14, 8} sums to 11.54 and gives 12. In the halfway pair, 5.5 becomes 6 but 12.5 becomes 12,
    // because the binary sum lands just below it. Reordering the arithmetic can change such cases.
    const struct { Rgb c; int grey; } cases[] = {
        {{62, 0, 0}, 19},
        {{0, 62, 0}, 37},
        {{0, 0, 62}, 7},
        {{62, 62, 62}, 62},
        {{8, 14, 8}, 12},
        {{0, 0, 0}, 0},
        {{63, 63, 63}, 63},
        // Sums exactly halfway in decimal: one rounds up, one falls short.
        {{0, 0, 50}, 6},
        {{0, 21, 1}, 12},
        // Gives 3 when a multiply and an add are fused.
        {{0, 5, 5}, 4},
        // Odd greys are kept: the components are not halved or doubled.
        {{2, 0, 0}, 1},
        {{30, 0, 0}, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grey_level(c.c[0], c.c[1], c.c[2]), c.grey)
            << c.c[0] << "," << c.c[1] << "," << c.c[2];
}

TEST(Greyscale, EveryGreyRampEntryStaysItself) {
    // Equal components must return unchanged over the whole 6-bit range, even where the weighted
    // sum comes out slightly under v.
    for (int v = 0; v < 64; v++) EXPECT_EQ(grey_level(v, v, v), v) << v;
}

}  // namespace
