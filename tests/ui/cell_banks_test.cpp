// The cells' bank rule on small pictures: which bank a cell keeps, when it is bad, which pixels
// offend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/cell_banks.h"

namespace {

// An 8x8 cell of `fill`, with `n` pixels of each listed value written over it in reading order.
struct Paint {
    uint8_t value;
    int n;
};
std::vector<uint8_t> cell_of(uint8_t fill, const std::vector<Paint>& runs) {
    std::vector<uint8_t> cell(64, fill);
    int at = 0;
    for (const Paint& r : runs)
        for (int k = 0; k < r.n; k++) cell[at++] = r.value;
    return cell;
}

TEST(CellBanks, MajorityMixedAndUiColours) {
    struct Case {
        const char* name;
        uint8_t fill;
        std::vector<Paint> runs;
        uint16_t banks;
        int majority;
        bool ui, bad;
    };
    const std::vector<Case> cases = {
        {"fresh page: colour 0 only", 0, {}, 0, 0, false, false},
        {"colour 0 of every bank never mixes", 16, {{32, 1}, {48, 1}, {224, 1}, {51, 5}}, 1 << 3, 3, false, false},
        {"two banks", 0x21, {{0x52, 20}}, 1 << 2 | 1 << 5, 2, false, true},
        {"a tie goes to the lower bank", 0x51, {{0x22, 32}}, 1 << 2 | 1 << 5, 2, false, true},
        {"the larger count wins", 0x1F, {{0xE3, 40}}, 1 << 1 | 1 << 14, 14, false, true},
        {"colour 0 of the other bank is no vote", 0x11, {{0x30, 40}}, 1 << 1, 1, false, false},
        {"a UI colour in a one-bank cell", 0x17, {{250, 1}}, 1 << 1, 1, true, true},
        {"240, colour 0 of the UI bank, is a UI colour", 0x04, {{240, 1}}, 1, 0, true, true},
        {"UI colours never make the majority", 0x77, {{255, 60}}, 1 << 7, 7, true, true},
        {"UI colours alone: majority 0", 241, {}, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> pixels = cell_of(c.fill, c.runs);
        const CellBanks cell = cell_banks(pixels.data(), 8);
        EXPECT_EQ(cell.banks, c.banks);
        EXPECT_EQ(cell.majority, c.majority);
        EXPECT_EQ(cell.ui, c.ui);
        EXPECT_EQ(cell.bad(), c.bad);
    }
}

TEST(CellBanks, OffendingPixels) {
    // Majority bank 2 (0x20..0x2F).
    const std::vector<uint8_t> pixels = cell_of(0x23, {{0x41, 3}});
    const CellBanks cell = cell_banks(pixels.data(), 8);
    ASSERT_EQ(cell.majority, 2);
    struct Case {
        uint8_t value;
        bool offends;
    };
    for (const Case& c : std::vector<Case>{{0x20, false}, {0x2F, false}, {0x00, false}, {0x50, false}, {0xE0, false},
                                           {0x41, true}, {0x1F, true}, {0xEF, true}, {240, true}, {255, true}})
        EXPECT_EQ(pixel_offends(c.value, cell), c.offends) << int(c.value);
}

// The pixels each rule marks on one cell: the rule of F6, F7 and the export against its majority,
// and the Enter check's against its top-left pixel, where colour 0 of a bank and the UI colours
// count in their own banks.
TEST(CellBanks, EachRuleMarksItsOwnPixels) {
    struct Case {
        const char* name;
        uint8_t fill;
        std::vector<Paint> runs;
        uint64_t offenders, corner;
    };
    const uint64_t first = 1, first_two = 3, all_but_first = ~uint64_t{1}, all_but_two = ~uint64_t{3};
    const std::vector<Case> cases = {
        {"one bank: nothing either way", 0x23, {}, 0, 0},
        {"a corner of its own bank's colour 0", 0x11, {{0x10, 1}}, 0, 0},
        {"a corner of another bank's colour 0: mixed only by the corner", 0x11, {{0x30, 1}}, 0, all_but_first},
        {"a corner in the minority", 0x22, {{0x51, 2}}, first_two, all_but_two},
        {"a UI colour: always an offender", 0x0F, {{0xF0, 1}}, first, all_but_first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> pixels = cell_of(c.fill, c.runs);
        EXPECT_EQ(cell_offenders(pixels.data(), 8, cell_banks(pixels.data(), 8)), c.offenders);
        EXPECT_EQ(corner_offenders(pixels.data(), 8), c.corner);
    }
    // Rows are read `pitch` bytes apart: pixel (0, 1) of a cell inside a wider picture.
    std::vector<uint8_t> wide(16 * 8, 0x44);
    wide[16] = 0x45;
    wide[8] = 0x99;   // beside the cell: not its pixel
    EXPECT_EQ(corner_offenders(wide.data(), 16), 0u);
    wide[16] = 0x55;
    EXPECT_EQ(corner_offenders(wide.data(), 16), uint64_t{1} << 8);
}

TEST(CellBanks, PageCountsEachBadCellOnceAndReadsRowsByPitch) {
    std::vector<uint8_t> page(256 * 256, 0);
    EXPECT_EQ(page_bad_cells(page.data()), 0);
    // Cell (31, 0): one pixel of bank 1 among colour 0 of bank 3: good. Cell (0, 31): banks 1 and 2
    // in its last row. Cell (5, 5): a UI colour in its bottom-right pixel.
    page[7 * 256 + 255] = 0x11;
    page[6 * 256 + 254] = 0x30;
    page[255 * 256 + 0] = 0x11;
    page[255 * 256 + 7] = 0x22;
    page[47 * 256 + 47] = 0xF5;
    EXPECT_EQ(page_bad_cells(page.data()), 2);
    // Across a cell's edge the pixels belong to different cells: no new bad cell.
    page[8 * 256 + 0] = 0x33;
    EXPECT_EQ(page_bad_cells(page.data()), 2);
    page[15 * 256 + 7] = 0x44;
    EXPECT_EQ(page_bad_cells(page.data()), 3);
}

}  // namespace
