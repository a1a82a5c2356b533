// The next bad cell (F6) and fitting a cell (Shift+F6) on the page of known bad cells, and the
// tools, the Enter check and the map seeing the page itself while the overlay is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_view.h"
#include "page/bank_check.h"
#include "page/bank_fixture.h"
#include "page/bank_overlay.h"
#include "ui/cell_banks.h"
#include "ui/selection.h"
#include "support/text_check.h"
#include "ui/undo.h"

namespace {

using namespace bank_fixture;

TEST(BadCellNextE2E, RowByRowGoingRoundCentredAtTheLevel) {
    const std::string picture = fixture_file();
    struct Case {
        int level, presses, cell, view_x, view_y;
    };
    // Bad cells 0, 2, (4, 4), (6, 4), (31, 31); 24 cells at level 2, 64 at level 7.
    const std::vector<Case> cases = {
        {0, 1, 0, 0, 0},       {0, 3, 132, 32, 32},   {0, 5, 1023, 248, 248}, {0, 6, 0, 0, 0},
        {2, 2, 2, 8, 0},       {2, 4, 134, 40, 24},   {2, 5, 1023, 232, 232}, {7, 3, 132, 4, 4},
        {7, 4, 134, 20, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.presses << " presses");
        RunResult r = run_editor(START + keys("Tab", c.level) + keys("F6", c.presses, 2) + END, {picture});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(bad_cell_shown, c.cell);
        EXPECT_EQ(view_x, c.view_x);
        EXPECT_EQ(view_y, c.view_y);
        // The overlay is off: the cell's offending pixels are marked and the cell framed, nothing else.
        EXPECT_TRUE(frame_shows({}, offenders_of(c.cell), true, c.cell));
        EXPECT_TRUE(zoom_area_matches());   // and never in the surface
    }
}

// F6's cell is framed in the zoom window at every level, over F7's marks when F7 is on, and the
// memory field names it: its column and row, where it comes among the bad cells, and how many.
TEST(BadCellNextE2E, FramedAtEveryLevelAndNamed) {
    const std::string picture = fixture_file();
    for (int level = 0; level < 8; level++)
        for (bool f7 : {false, true}) {
            SCOPED_TRACE(testing::Message() << "level " << level << (f7 ? ", F7 on" : ""));
            RunResult r = run_editor(START + (f7 ? F7 : "") + keys("Tab", level) + keys("F6", 4, 2) + END, {picture});
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(bad_cell_shown, 134);
            EXPECT_TRUE(frame_shows(f7 ? BAD : std::vector<int>{}, f7 ? all_offenders() : offenders_of(134), true, 134));
            EXPECT_TRUE(lines_shown({{"6,4 4/5     ", 320, 0}}));
        }
    // Fitted, the cell is no longer bad: its frame and its name go, the free memory comes back.
    RunResult r = run_editor(START + keys("F6", 4, 2) + keys("Shift+F6", 1, 2) + END, {picture});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(frame_shows({}, {}));
    EXPECT_TRUE(lines_shown({{"MEM:00640K  ", 320, 0}}));
}

// Every cell bad: the place, rank and count are wider than the field, which keeps to its room
// before the file name's caption by leaving the count out.
TEST(BadCellNextE2E, ANameTooWideForTheFieldLeavesTheCountOut) {
    Page page(256 * 256, 0x11);
    for (int cell = 0; cell < 1024; cell++) paint(page, cell % 32 * 8, cell / 32 * 8, 0x22);
    const std::string picture = fixture_file(page);
    RunResult r = run_editor(START + keys("F6", 10, 1) + END, {picture});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(lines_shown({{"9,0 10/1024 ", 320, 0}, {"FILE NAME", 420, 0}}));
    r = run_editor(START + keys("F6", 331, 1) + END, {picture});
    EXPECT_TRUE(lines_shown({{"10,10 331   ", 320, 0}, {"FILE NAME", 420, 0}}));
}

TEST(BadCellNextE2E, MarksFollowTheCellWhileItIsInView) {
    // F6 shows cell (4, 4) at level 0; one step right leaves 7 of its columns in view, 8 steps none.
    const std::string shown = START + keys("F6", 3, 2);
    RunResult r = run_editor(shown + keys("Right") + END, {fixture_file()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(frame_shows({}, offenders_of(132), true, 132));   // the frame's left side on the window's edge
    EXPECT_TRUE(lines_shown({{"4,4 3/5", 320, 0}}));
    r = run_editor(shown + keys("Right", 8) + END, {fixture_file()});
    EXPECT_EQ(frame_shown(), surface);
}

// Colour 0 of any bank belongs to every bank: a page whose cells mix it with one bank has no
// bad cell, though the Enter check, whose rule is the top-left pixel's bank, finds one.
TEST(BadCellNextE2E, NoBadCellWhenOnlyColourZeroMixes) {
    Page page(256 * 256, 0);
    paint_cell(page, 5, 3, 0x11);
    paint(page, 44, 27, 0x20);
    paint(page, 45, 27, 0xE0);
    paint_cell(page, 9, 9, 0x30);
    paint(page, 75, 75, 0x77);
    const std::string picture = fixture_file(page);
    RunResult r = run_editor(START + F7 + click_page(100, 100) + keys("F6", 1, 3) + END, {picture});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bad_cell_count, 0);
    EXPECT_EQ(view_x, 97);
    EXPECT_EQ(view_y, 97);
    EXPECT_TRUE(lines_shown({{"NO BAD CELL", 516, 0}, {"BAD 0     ", 320, 0}}));
    EXPECT_TRUE(frame_shows({}, {}));
    // Two seconds later the name is back.
    r = run_editor(START + keys("F6", 1, 125) + END, {picture});
    EXPECT_TRUE(lines_shown({{"CELLS          ", 516, 0}}));
    r = run_editor(START + keys("Enter", 1, 3) + END, {picture});
    EXPECT_EQ(check_x, 40);
    EXPECT_EQ(check_y, 24);
    EXPECT_EQ(view_x, 40);
}

TEST(BadCellFitE2E, IntoTheMajorityBankAsOneStep) {
    const Page before = fixture_page();
    const std::string picture = fixture_file(before);
    // F6 three times shows cell (4, 4), at page (32, 32); with the grid step 8 the arrow keys move
    // the view a cell at a time.
    const std::string shown = START + keys("F6", 3, 2) + keys("Grave");
    struct Case {
        const char* name;
        std::string steps;
        int cell;   // the cell fitted, -1 none
        int bank;
    };
    const std::vector<Case> cases = {
        {"the cell F6 showed, of three banks", "", 132, 1},
        {"the F6 cell out of view: the one under the window's centre, a majority of UI colours", keys("Right", 2),
         134, 2},
        {"F6's cell partly in view, the centre on a good cell", keys("Grave", 2) + keys("Right", 7), 132, 1},
        {"no bad cell under the centre", keys("Down", 2), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_editor(shown + c.steps + keys("Shift+F6", 1, 2) + END, {picture});
        ASSERT_EQ(r.status, 0) << r.err;
        const Page after = page_now();
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++) {
                const int cell = y / 8 * 32 + x / 8;
                if (cell != c.cell) {
                    ASSERT_EQ(after[y * 256 + x], before[y * 256 + x]) << x << "," << y;
                }
            }
        EXPECT_EQ(undo_count, c.cell < 0 ? 0u : 1u);
        if (c.cell < 0) continue;
        const uint8_t* fitted = after.data() + c.cell / 32 * 8 * 256 + c.cell % 32 * 8;
        const CellBanks cell = cell_banks(fitted, 256);
        EXPECT_FALSE(cell.bad());
        EXPECT_EQ(cell.majority, c.bank);
        for (int k = 0; k < 64; k++) {
            const uint8_t v = fitted[k / 8 * 256 + k % 8], was = before[(c.cell / 32 * 8 + k / 8) * 256 + c.cell % 32 * 8 + k % 8];
            EXPECT_EQ(v >> 4, c.bank) << k;
            // Colour 0 stays colour 0, of the cell's bank now; no other colour becomes it.
            if ((was & 15) == 0 && was < 240) {
                EXPECT_EQ(v, c.bank * 16) << k;
            } else if (was >> 4 == c.bank) {
                EXPECT_EQ(v, was) << k;
            } else {
                EXPECT_NE(v & 15, 0) << k;
            }
        }
        if (c.cell == 132) {
            // 30 pixels of bank 1 stay; bank 2's reds and greys, bank 3's greens and bank 4's
            // colour 0 take bank 1's nearest.
            EXPECT_EQ(std::vector<uint8_t>(fitted + 3 * 256 + 6, fitted + 3 * 256 + 8), (std::vector<uint8_t>{0x11, 0x11}));
            const std::vector<std::pair<int, uint8_t>> want = {{30, 0x11}, {41, 0x11}, {42, 0x14}, {49, 0x14},
                                                               {50, 0x12}, {61, 0x12}, {62, 0x10}, {63, 0x10}};
            for (auto [k, value] : want) EXPECT_EQ(fitted[k / 8 * 256 + k % 8], value) << k;
        }
        // One undo step gives the page back.
        r = run_editor(shown + c.steps + keys("Shift+F6", 1, 2) + keys("Ctrl+Z", 1, 2) + END, {picture});
        EXPECT_EQ(page_now(), before);
    }
}

// Everything that reads the page reads it as it is, with the overlay on or off: the same script
// leaves the same surface (but for the field that counts the bad cells), the same colour picked,
// the same view, map and steps. The shots between the steps compose the overlay mid-run.
TEST(BankOverlayE2E, ToolsSeeThePageItself) {
    const std::string picture = fixture_file();
    const std::string shot = "shot " + make_temp_dir() + "/shot.png\n";
    const std::string steps =
        // pick the colour of zoom cell (3, 2), which carries a marker; fill cell (0, 0)'s colour with it
        right_click(at(8 + 3 * 40 + 20, 20 + 2 * 40 + 20), 2) + shot + click(at(toolbar_button(TOOL_FILL), 6, 8), 2) +
        click(28, 40, 2) + shot + click(at(toolbar_button(TOOL_FILL), 6, 8), 2) +
        // the Enter check, a block copy of the bad cell (0, 0) onto another, a line across borders
        keys("Enter", 1, 2) + shot + click_toolbar(10) + go(at(PAGE_RECT, 0, 0), 3) + press("left", 3) + go(at(PAGE_RECT, 7, 7), 3) +
        press("left", 3) + go(at(391, 20), 3) + shot + press("left", 3) + go(at(600, 400), 3) + press("right", 3) +
        "key Del\nwait 3\n" + go(at(PAGE_RECT, 30, 2), 3) + press("left", 3) + go(at(PAGE_RECT, 60, 40), 3) + shot +
        press("left", 3) + go(at(600, 400), 3) + press("right", 3) +
        // a pattern of the page placed in the map, then undo and redo
        keys("F8", 1, 3) + click(at(PAGE_RECT, 20, 4), 2) + click(100, 100, 2) + shot + keys("Esc", 1, 3) +
        keys("Ctrl+Z", 2, 2) + keys("Ctrl+Y", 2, 2) + shot;
    RunResult r = run_editor(START + steps + END, {picture});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> plain = shown_screen();
    const int color = draw_color, vx = view_x, vy = view_y, cx = check_x, cy = check_y;
    const size_t steps_made = undo_count;
    const std::vector<uint16_t> map(pattern_map, pattern_map + MAP_SIZE * MAP_SIZE);
    ASSERT_NE(pattern_map[5 * MAP_SIZE + 3], 0);
    ASSERT_EQ(color, 0x22);
    ASSERT_GT(steps_made, 3u);

    r = run_editor(START + F7 + steps + END, {picture});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(bank_overlay_on);
    std::vector<uint8_t> overlaid = shown_screen();
    for (int y = 0; y < 16; y++)
        for (int x = 320; x < 400; x++) plain[y * SHOWN_W + x] = overlaid[y * SHOWN_W + x] = 0;
    EXPECT_EQ(plain, overlaid);
    EXPECT_EQ(draw_color, color);
    EXPECT_EQ(view_x, vx);
    EXPECT_EQ(view_y, vy);
    EXPECT_EQ(check_x, cx);
    EXPECT_EQ(check_y, cy);
    EXPECT_EQ(undo_count, steps_made);
    EXPECT_EQ(std::vector<uint16_t>(pattern_map, pattern_map + MAP_SIZE * MAP_SIZE), map);
}

}  // namespace
