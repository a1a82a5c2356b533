// Window transforms on a patterned page: each is an exact permutation of the shown square.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "page/transform.h"
#include "page/zoom.h"
#include "page/zoom_window_check.h"
#include "ui/selection.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/geometry.h"

namespace {

// Distinct colours for every pixel of an 8x8 square anywhere on the page, and well mixed beyond.
uint8_t pattern(int px, int py) { return (px % 16) + 16 * (py % 14) + (px / 16 + py / 14) % 16; }

// Page patterned, zoom level `level` with the view at (vx, vy), window painted, frame and cursor up.
void setup(int level, int vx, int vy) {
    reset_all();
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) put_pixel(page_x + px, page_y + py, pattern(px, py));
    zoom_level = level;
    zoom_cells = zoom_table[level].cells;
    cell_px = zoom_table[level].cell_px;
    view_x = vx;
    view_y = vy;
    zoom_recentre();
}

std::vector<uint8_t> snapshot() { return std::vector<uint8_t>(surface, surface + SURFACE_W * SURFACE_H); }

// The shown square, column-major, as the page holds it.
std::vector<uint8_t> square() {
    std::vector<uint8_t> v;
    for (int i = 0; i < zoom_cells; ++i)
        for (int j = 0; j < zoom_cells; ++j) v.push_back(page_pixel(view_x + i, view_y + j));
    return v;
}

// Every cell of the window shows its page pixel over its whole interior.
void expect_window_shows_page() {
    int bad = 0;
    for (int i = 0; i < zoom_cells; ++i)
        for (int j = 0; j < zoom_cells; ++j) {
            uint8_t c = page_pixel(view_x + i, view_y + j);
            for (int y = 1; y < cell_px; ++y)
                for (int x = 1; x < cell_px; ++x)
                    bad += pixel(zoom_x + i * cell_px + x, zoom_y + j * cell_px + y) != c;
        }
    EXPECT_EQ(bad, 0);
}

// Screen pixels changed between two snapshots that lie outside the square's page pixels and
// outside the cell interiors.
int changed_elsewhere(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (int y = 0; y < SURFACE_H; ++y)
        for (int x = 0; x < SURFACE_W; ++x) {
            size_t k = y * SURFACE_W + x;
            if (a[k] == b[k]) continue;
            int px = x - page_x - view_x, py = y - page_y - view_y;
            if (px >= 0 && px < zoom_cells && py >= 0 && py < zoom_cells) continue;
            int cx = x - zoom_x, cy = y - zoom_y;
            bool interior = cx > 0 && cy > 0 && cx < zoom_cells * cell_px && cy < zoom_cells * cell_px &&
                            cx % cell_px != 0 && cy % cell_px != 0;
            if (!interior) ++n;
        }
    return n;
}

struct Command {
    const char* name;
    void (*run)();
    // Where the colours of old cells (1, 0) and (0, 2) land in an 8x8 square.
    int to1_x, to1_y, to2_x, to2_y;
};

const Command commands[] = {
    {"scroll_up", scroll_up, 1, 7, 0, 1},
    {"scroll_down", scroll_down, 1, 1, 0, 3},
    {"scroll_left", scroll_left, 0, 0, 7, 2},
    {"scroll_right", scroll_right, 2, 0, 1, 2},
    {"mirror_x", mirror_x, 6, 0, 7, 2},
    {"mirror_y", mirror_y, 1, 7, 0, 5},
    {"rotate_left", rotate_left, 0, 6, 2, 7},
    {"rotate_right", rotate_right, 7, 1, 5, 0},
};

TEST(Transform, EachCommandPermutesOnlyTheSquare) {
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        setup(0, 8, 16);
        std::vector<uint8_t> before_screen = snapshot();
        std::vector<uint8_t> before = square();
        uint8_t old1 = page_pixel(8 + 1, 16 + 0), old2 = page_pixel(8 + 0, 16 + 2);
        c.run();
        EXPECT_EQ(page_pixel(8 + c.to1_x, 16 + c.to1_y), old1);
        EXPECT_EQ(page_pixel(8 + c.to2_x, 16 + c.to2_y), old2);
        std::vector<uint8_t> after = square();
        EXPECT_NE(after, before);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        expect_window_shows_page();
        EXPECT_EQ(changed_elsewhere(before_screen, snapshot()), 0);
    }
}

TEST(Transform, ScrollUpMovesTheTopRowToTheBottom) {
    setup(0, 8, 16);
    std::vector<uint8_t> top(8), rest(8 * 7);
    for (int i = 0; i < 8; ++i) {
        top[i] = page_pixel(8 + i, 16);
        for (int j = 1; j < 8; ++j) rest[i * 7 + j - 1] = page_pixel(8 + i, 16 + j);
    }
    scroll_up();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(page_pixel(8 + i, 23), top[i]);
        for (int j = 1; j < 8; ++j) EXPECT_EQ(page_pixel(8 + i, 16 + j - 1), rest[i * 7 + j - 1]);
    }
}

struct Sequence {
    const char* name;
    std::vector<void (*)()> steps;  // applied in order
    bool repeat_s;                  // the steps are repeated S times
};

// Every sequence restores the square, at every level (S from 8 to 64, the last one filling the
// whole 64 x 64 buffer) and with the view against the far page edge.
TEST(Transform, SequencesRestoreTheSquare) {
    const Sequence sequences[] = {
        {"four rotate_left", {rotate_left, rotate_left, rotate_left, rotate_left}, false},
        {"four rotate_right", {rotate_right, rotate_right, rotate_right, rotate_right}, false},
        {"rotate_left then rotate_right", {rotate_left, rotate_right}, false},
        {"two mirror_x", {mirror_x, mirror_x}, false},
        {"two mirror_y", {mirror_y, mirror_y}, false},
        {"S scroll_up", {scroll_up}, true},
        {"S scroll_down", {scroll_down}, true},
        {"S scroll_left", {scroll_left}, true},
        {"S scroll_right", {scroll_right}, true},
    };
    for (int level = 0; level < 8; ++level) {
        for (const Sequence& seq : sequences) {
            SCOPED_TRACE(testing::Message() << seq.name << " at level " << level);
            int s = zoom_table[level].cells;
            setup(level, 256 - s, level * 3);
            std::vector<uint8_t> before_screen = snapshot();
            int rounds = seq.repeat_s ? s : 1;
            for (int r = 0; r < rounds; ++r)
                for (auto step : seq.steps) step();
            std::vector<uint8_t> after_screen = snapshot();
            EXPECT_TRUE(before_screen == after_screen);
        }
    }
}

TEST(Transform, RotationAtSixtyFourCellsUsesTheWholeSquare) {
    setup(7, 100, 50);
    uint8_t corner[4] = {page_pixel(100, 50), page_pixel(163, 50), page_pixel(163, 113), page_pixel(100, 113)};
    rotate_right();
    // Clockwise: top-left goes to top-right, top-right to bottom-right, and so on.
    EXPECT_EQ(page_pixel(163, 50), corner[0]);
    EXPECT_EQ(page_pixel(163, 113), corner[1]);
    EXPECT_EQ(page_pixel(100, 113), corner[2]);
    EXPECT_EQ(page_pixel(100, 50), corner[3]);
    expect_window_shows_page();
}

// End to end, from the function keys (with the cursor resting on the sample point of cell (0, 0),
// which the command must not read) and from the toolbar: two pen-painted cells, (1, 0) and (0, 2),
// land where the mapping puts them.
TEST(Transform, KeysAndToolbarGiveTheSameResult) {
    const std::string painted = click(8 + 40 + 20, 40, 1) + click(28, 20 + 80 + 20, 1);
    for (int row = 0; row < 8; ++row) {
        const Command& c = commands[row];
        Pixels want = {{c.to1_x, c.to1_y}, {c.to2_x, c.to2_y}};
        std::sort(want.begin(), want.end());
        static const char* const key_names[8] = {"F1", "F2", "F3", "F4", "Alt+F1", "Alt+F2", nullptr, nullptr};
        std::vector<std::pair<std::string, std::string>> ways = {{"toolbar", click_toolbar(row)}};
        if (key_names[row]) ways.push_back({"key", "mouse 9 21\nwait 1\n" + keys(key_names[row])});
        for (const auto& [way, input] : ways) {
            SCOPED_TRACE(testing::Message() << c.name << " from the " << way);
            RunResult r = run_editor(script_start + painted + input + script_end);
            ASSERT_EQ(r.status, 0) << r.err;
            Pixels got = page_pixels_of(15);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want);
            // Nothing else on the page but the view frame's right and bottom edges: no cursor pixel
            // was taken for a cell colour.
            EXPECT_EQ(page_pixels_of(0).size(), 65536u - 2u - 17u);
            EXPECT_TRUE(zoom_area_matches());
        }
    }
}

// After Enter has marked a cell, the 7 x 7 markers cover the cells' sample points at cell_px 9
// and below (at 5 they spill into the neighbours too). The commands and the colour pick still see
// the page: old cells (1, 0) in colour 32 and (0, 2) in colour 17 on a page of 0, both breaking
// bank 0, land where the mapping puts them and nothing else in the square changes; a right press
// on the marked cell picks the page's colour, one on an unmarked cell beside it picks 0.
TEST(Transform, AfterABankCheckCommandsAndPickReadThePage) {
    auto grid_colour = [](int c) { return click(408 + 7 * (c % 32) + 2, 282 + 7 * (c / 32) + 2, 1); };
    const std::string painted = grid_colour(32) + click(8 + 40 + 20, 40, 1) + grid_colour(17) +
                                click(28, 20 + 80 + 20, 1);
    for (int px : {10, 9, 5}) {
        std::string shrink;
        for (int i = px; i < 40; ++i) shrink += click_zoom_button(3);
        const std::string marked = script_start + painted + shrink + "mouse 200 420\nwait 1\n" + keys("Enter");
        for (int row = 0; row < 8; ++row) {
            const Command& c = commands[row];
            SCOPED_TRACE(testing::Message() << c.name << " at cell_px " << px);
            RunResult r = run_editor(marked + click_toolbar(row) + script_end);
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(cell_px, px);
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j) {
                    int want = i == c.to1_x && j == c.to1_y ? 32 : i == c.to2_x && j == c.to2_y ? 17 : 0;
                    EXPECT_EQ(page_pixel(i, j), want) << "page (" << i << ", " << j << ")";
                }
            // Every cell's interior shows its page pixel; where the markers fit inside their cells
            // the whole window is as a fresh repaint draws it.
            int wrong = 0;
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j)
                    for (int y = 1; y < px; ++y)
                        for (int x = 1; x < px; ++x)
                            wrong += pixel(zoom_x + i * px + x, zoom_y + j * px + y) != page_pixel(i, j);
            EXPECT_EQ(wrong, 0);
            if (px > 5) {
                EXPECT_TRUE(zoom_area_matches());
            }
        }
        auto pick_at = [&](int i, int j) {
            int x = (320 - 8 * px) / 2 + 8 + i * px + 1, y = (320 - 8 * px) / 2 + 20 + j * px + 1;
            return "click right " + std::to_string(x) + " " + std::to_string(y) + "\nwait 1\n";
        };
        SCOPED_TRACE(testing::Message() << "pick at cell_px " << px);
        ASSERT_EQ(run_editor(marked + pick_at(1, 0) + script_end).status, 0);
        EXPECT_EQ(draw_color, 32);
        ASSERT_EQ(run_editor(marked + pick_at(0, 1) + script_end).status, 0);
        EXPECT_EQ(draw_color, 0);
    }
}

}  // namespace
