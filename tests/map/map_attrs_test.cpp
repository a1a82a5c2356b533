// The cells' attributes in the map editor, end to end: the carried pattern's override and
// priority, placing and Shift painting, picking up, the priority view, erasing, undo and block copy.
#include <gtest/gtest.h>

#include "map/map_copy.h"
#include "map/map_test_util.h"
#include "map/map_view.h"
#include "ui/ants.h"
#include "ui/colors.h"

using namespace map_test;

namespace {

struct MapAttrs : ::testing::Test {
    static std::string dir;
    static void SetUpTestSuite() { dir = page_dir(); }
    RunResult run(const std::string& script) { return run_editor_in(dir, script); }
    static std::string start() { return std::string(load_page) + open_map; }
};
std::string MapAttrs::dir;

// Whether the screen square at (x, y) shows page square (px, py) in override bank `bank`, with
// the priority frame when `marked`.
bool square_shows_in_bank(int x, int y, int px, int py, int bank, bool marked = false) {
    for (int r = 0; r < 15; r++)
        for (int c = 0; c < 15; c++) {
            const bool edge = c == 0 || r == 0 || c == 14 || r == 14;
            const uint8_t want = marked && edge ? uint8_t(UI_YELLOW) : uint8_t(16 * bank + (page_colour(px + c, py + r) & 15));
            if (pixel(x + c, y + r) != want) return false;
        }
    return true;
}

TEST_F(MapAttrs, TwoOverridesAndAPriorityPlacedAndShown) {
    const std::string state = dir + "/attrs.json";
    // Pattern 18 in bank 2, placed; one back (bank 1) with priority, placed; then the view.
    RunResult r = run(start() + click(page_square(2, 1)) + key_presses("]}]") + click(window_cell(0, 0)) + key_presses("[p") +
                      click(window_cell(1, 0)) + "state " + state + "\n" + point_to("200 300"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(map_at(0, 0), 18);
    EXPECT_EQ(attrs_at(0, 0), 3);
    EXPECT_EQ(map_at(1, 0), 18);
    EXPECT_EQ(attrs_at(1, 0), 2 | ATTR_PRIORITY);
    EXPECT_EQ(held_attrs, 2 | ATTR_PRIORITY);
    EXPECT_TRUE(square_shows_in_bank(8, 38, 32, 16, 2));
    EXPECT_TRUE(square_shows_in_bank(8 + 16, 38, 32, 16, 1));   // no mark while the view is off
    // The carried pattern shows its bank and its priority, 4 pixels up and left of the pointer.
    EXPECT_EQ(pixel(196 + 5, 296 + 14), UI_YELLOW);
    EXPECT_EQ(pixel(196 + 12, 296 + 12), 16 + (page_colour(32 + 12, 16 + 12) & 15));
    const nlohmann::json dump = nlohmann::json::parse(read_file(state));
    EXPECT_EQ(dump["cell_attrs"], nlohmann::json::parse("[[0, 0, 3], [1, 0, 18]]"));

    ASSERT_EQ(run(start() + click(page_square(2, 1)) + key_presses("]]]") + click(window_cell(0, 0)) + key_presses("[P") +
                  click(window_cell(1, 0)) + "key #16\nwait 2\n" + point_to("200 300")).status, 0);
    EXPECT_TRUE(square_shows_in_bank(8, 38, 32, 16, 2));
    EXPECT_TRUE(square_shows_in_bank(8 + 16, 38, 32, 16, 1, true));
    EXPECT_EQ(priority_view, 1);
}

TEST_F(MapAttrs, OverrideStepsWrapAndDoNothingWithNothingCarried) {
    struct Case { std::string name, script; uint8_t want; } cases[] = {
        {"nothing carried", key_presses("]p"), 0},
        {"back from none is bank 14", click(page_square(1, 0)) + key_presses("["), 15},
        {"on past bank 14 is none", click(page_square(1, 0)) + key_presses("[]"), 0},
        {"priority twice is off", click(page_square(1, 0)) + key_presses("]Pp"), 1},
        {"a pattern from the page starts with none", click(page_square(1, 0)) + key_presses("]p") + click(page_square(2, 0)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(start() + c.script).status, 0);
        EXPECT_EQ(held_attrs, c.want);
    }
}

TEST_F(MapAttrs, ShiftWritesOnlyTheAttributesIntoCellsThatHoldAPattern) {
    // 18 placed plain in cells 0 and 1; 5 carried in bank 6 with priority, Shift held over cells
    // 0 and 2 (empty), then let go over cell 3.
    RunResult r = run(start() + click(page_square(2, 1)) + click(window_cell(0, 0)) + click(window_cell(1, 0)) +
                      click(page_square(5, 0)) + key_presses("]]]]]]]p") + "down shift\n" + click(window_cell(0, 0)) +
                      click(window_cell(2, 0)) + "up shift\n" + click(window_cell(3, 0)) + point_to("200 300"));
    ASSERT_EQ(r.status, 0) << r.err;
    struct Cell { int x; uint16_t v; uint8_t a; } cells[] = {
        {0, 18, 7 | ATTR_PRIORITY}, {1, 18, 0}, {2, 0, 0}, {3, 5, 7 | ATTR_PRIORITY}};
    for (const Cell& c : cells) {
        EXPECT_EQ(map_at(c.x, 0), c.v) << c.x;
        EXPECT_EQ(attrs_at(c.x, 0), c.a) << c.x;
    }
    EXPECT_TRUE(square_shows_in_bank(8, 38, 32, 16, 6));
    EXPECT_TRUE(square_is_empty_cell(8 + 32, 38));
}

TEST_F(MapAttrs, PickUpEraseAndUndoCarryTheAttributes) {
    const std::string picked = dir + "/picked.json";
    RunResult r = run(start() + click(page_square(2, 1)) + key_presses("]]]p") + click(window_cell(0, 0)) +
                      click(page_square(3, 0)) + "click right " + window_cell(0, 0) + "\nwait 2\n" + "state " + picked +
                      "\n" + click(window_cell(1, 0)) + point_to(window_cell(0, 0)) + "key Space\nwait 60\n" +
                      "key #26\nwait 3\n" + point_to("200 300"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state_number(picked, "held_attrs"), 3 | ATTR_PRIORITY);
    EXPECT_EQ(attrs_at(1, 0), 3 | ATTR_PRIORITY);   // placed with what was picked up
    // Space emptied cell 0 with its attributes; Ctrl+Z brought both back.
    EXPECT_EQ(map_at(0, 0), 18);
    EXPECT_EQ(attrs_at(0, 0), 3 | ATTR_PRIORITY);
    EXPECT_TRUE(square_shows_in_bank(8, 38, 32, 16, 2));

    ASSERT_EQ(run(start() + click(page_square(2, 1)) + key_presses("]") + click(window_cell(0, 0)) +
                  point_to(window_cell(0, 0)) + "key Space\nwait 60\n" + point_to("200 300")).status, 0);
    EXPECT_EQ(map_at(0, 0), 0);
    EXPECT_EQ(attrs_at(0, 0), 0);
}

TEST(MapAttrsCopy, MapBlockCarriesAttributesAndPageBlockHasNone) {
    reset_all();
    paint_page();
    map_at(0, 0) = 18;
    attrs_at(0, 0) = 4 | ATTR_PRIORITY;
    map_at(1, 0) = 7;
    attrs_at(3, 0) = 9;   // stale attributes of a cell the page block writes
    map_screen();
    map_block.copy_source = 2;   // the map
    map_block.copy_col = 0;
    map_block.copy_row = 0;
    map_block.copy_dx = 31;
    map_block.copy_dy = 15;
    map_block.paste_x = 8 + 16 * 4;
    map_block.paste_y = 38;
    copy_paste();
    ants_restore(map_block.paste_x, map_block.paste_y, map_block.paste_x + 31, map_block.paste_y + 15);
    EXPECT_EQ(map_at(4, 0), 18);
    EXPECT_EQ(attrs_at(4, 0), 4 | ATTR_PRIORITY);
    EXPECT_EQ(attrs_at(5, 0), 0);
    EXPECT_TRUE(square_shows_in_bank(8 + 64, 38, 32, 16, 3));

    map_block.copy_source = 1;   // the page
    map_block.copy_x = page_x;
    map_block.copy_y = page_y;
    map_block.paste_x = 8 + 16 * 3;
    copy_paste();
    EXPECT_EQ(map_at(3, 0), 0);
    EXPECT_EQ(attrs_at(3, 0), 0);
    EXPECT_EQ(attrs_at(4, 0), 0);
}

}  // namespace
