// The live bank overlay (F7) driven through the headless host on a page loaded with known bad
// cells. The overlay is looked at in the frame the window and `shot` show (frame_shown), the page
// in the surface beneath it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/bank_fixture.h"
#include "page/bank_overlay.h"
#include "ui/cell_banks.h"
#include "support/text_check.h"
#include "ui/colors.h"

namespace {

using namespace bank_fixture;

TEST(BankOverlayE2E, BordersAndMarkersPixelForPixel) {
    const std::string picture = fixture_file();
    struct Case {
        const char* name;
        std::string steps;
        bool window;
    };
    const std::vector<Case> cases = {
        {"level 0", "", true},
        {"level 1: the view frame runs over a bad cell's edge", keys("Tab"), true},
        {"level 2", keys("Tab", 2), true},
        {"level 7", keys("Tab", 7), true},
        {"level 0, cells shrunk to 5", [] {
             std::string s;
             for (int k = 0; k < 35; k++) s += click_zoom_button(3);
             return s;
         }(), true},
        {"level 3 at the page's far corner, a tie of banks", keys("Tab", 3) + click_page(255, 255), true},
        {"level 0 at (28, 28): the window's right and bottom edges cut cell (4, 4), offenders on both sides",
         click_page(31, 31), true},
        {"the map screen: borders, no markers", keys("F8", 1, 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_editor(START + F7 + c.steps + END, {picture});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(bank_overlay_on);
        EXPECT_TRUE(frame_shows(BAD, all_offenders(), c.window));
        if (c.window) {
            EXPECT_TRUE(lines_shown({{"BAD 5     ", 320, 0}}));
        }
    }
}

TEST(BankOverlayE2E, TheCursorAndTheViewFrameStayOnTop) {
    // The arrow on cell (0, 0)'s top edge, in the zoom window over the marker of (3, 2); the view
    // frame at level 1 on cell (2, 0)'s left edge. The frame check leaves both as the surface shows.
    const std::string picture = fixture_file();
    for (const std::string& where : {at(377, 20), at(8 + 3 * 20 + 8, 20 + 2 * 20 + 8)}) {
        RunResult r = run_editor(START + F7 + keys("Tab") + go(where, 3), {picture});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(frame_shows(BAD, all_offenders()));
        const uint8_t* frame = frame_shown();
        int arrow = 0;
        for (int y = mouse_y; y < mouse_y + 8; y++)
            for (int x = mouse_x; x < mouse_x + 7; x++) arrow += frame[y * SURFACE_W + x] == UI_WHITE;
        EXPECT_GT(arrow, 5);
    }
}

TEST(BankOverlayE2E, OffAgainShowsTheSurfaceAndFreeMemory) {
    RunResult r = run_editor(START + F7 + F7 + END, {fixture_file()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(bank_overlay_on);
    EXPECT_EQ(frame_shown(), surface);
    EXPECT_TRUE(lines_shown({{"MEM:00640K", 320, 0}}));
}

// Whatever changes the page, the count and the borders follow it: after each step the cells the
// overlay keeps are those a fresh look at the page finds.
TEST(BankOverlayE2E, FollowsEveryChangeOfThePage) {
    auto grid = [](int colour) { return click(408 + 7 * (colour % 32) + 2, 282 + 7 * (colour / 32) + 2, 2); };
    auto view_to = [](int x, int y) { return click(page_x + x + 3, page_y + y + 3, 2); };
    auto pen = [](int i, int j) { return click(8 + 40 * i + 20, 20 + 40 * j + 20, 2); };
    struct Step {
        const char* name;
        std::string keys;
        int bad;           // -1: not worked out here
        int x, y, value;   // a page pixel that shows the step was made
    };
    const std::vector<Step> steps = {
        {"a pixel of bank 3 among colour 0", view_to(76, 80) + grid(0x33) + pen(4, 0), 5, 80, 80, 0x33},
        {"and one of bank 4", grid(0x45) + pen(5, 0), 6, 81, 80, 0x45},
        {"scrolled apart into two cells", keys("F3", 1, 2), 5, 79, 80, 0x33},
        {"undo the scroll", keys("Ctrl+Z", 1, 2), 6, 80, 80, 0x33},
        {"undo both pixels", keys("Ctrl+Z", 2, 2), 5, 81, 80, 0},
        {"redo", keys("Ctrl+Y", 2, 2), 6, 81, 80, 0x45},
        {"a fill over the colour 0 of the page", click(at(toolbar_button(TOOL_FILL), 6, 8), 2) + pen(2, 2) + click(at(toolbar_button(TOOL_FILL), 6, 8), 2), -1, 200, 100,
         0x45},
        {"block copy of the bad cell (0, 0) to (80, 80)",
         click_toolbar(10) + go(at(PAGE_RECT, 0, 0), 3) + press("left", 3) + go(at(PAGE_RECT, 7, 7), 3) + press("left", 3) +
             go(at(455, 100), 3) + press("left", 3) + go(at(600, 400), 3) + press("right", 3),
         -1, 83, 82, 0x22},
        {"undo all", keys("Ctrl+Z", 10, 2), 5, 200, 100, 0},
    };
    const std::string picture = fixture_file();
    std::string script = START + F7;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        script += s.keys;
        RunResult r = run_editor(script + END, {picture});
        ASSERT_EQ(r.status, 0) << r.err;
        const Page page = page_now();
        EXPECT_EQ(page[s.y * 256 + s.x], s.value);
        const int fresh = page_bad_cells(page.data());
        if (s.bad >= 0) {
            EXPECT_EQ(fresh, s.bad);
        }
        EXPECT_EQ(bad_cell_count, fresh);
        std::vector<int> bad;
        Pixels offenders;
        for (int i = 0; i < 1024; i++) {
            const CellBanks cell = cell_banks(page.data() + i / 32 * 8 * 256 + i % 32 * 8, 256);
            EXPECT_EQ(page_cells[i].bad(), cell.bad()) << i;
            EXPECT_EQ(page_cells[i].majority, cell.majority) << i;
            if (cell.bad()) bad.push_back(i);
            for (int k = 0; k < 64; k++) {
                const int x = i % 32 * 8 + k % 8, y = i / 32 * 8 + k / 8;
                if (pixel_offends(page[y * 256 + x], cell)) offenders.push_back({x, y});
            }
        }
        EXPECT_TRUE(frame_shows(bad, offenders));
        std::string text = "BAD " + std::to_string(fresh);
        EXPECT_TRUE(lines_shown({{text + std::string(10 - text.size(), ' '), 320, 0}}));
    }
}

// A load is one more change of the page: the picture loaded in the start picture's place brings
// its own cells, and its undo the old ones.
TEST(BankOverlayE2E, FollowsALoadAndItsUndo) {
    const std::string start = fixture_file();
    const std::string dir = start.substr(0, start.rfind('/'));
    Page other(256 * 256, 0x33);
    paint(other, 200, 200, 0x44);
    write_file(dir + "/A.PCX", [&] {
        const Page pal = fixture_palette();
        const std::vector<uint8_t> bytes = pcx_encode(other.data(), pal.data());
        return std::string(bytes.begin(), bytes.end());
    }());
    const std::string load = "key Alt+L\nwait 5\nclick left 400 374\nwait 2\nclick left 510 374\nwait 5\n";
    RunResult r = run_editor(START + F7 + load + END, {start});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(page_now(), other);
    EXPECT_EQ(bad_cell_count, 1);
    EXPECT_TRUE(frame_shows({25 * 32 + 25}, {{200, 200}}));
    r = run_editor(START + F7 + load + keys("Ctrl+Z", 1, 3) + END, {start});
    ASSERT_EQ(page_now(), fixture_page());
    EXPECT_EQ(bad_cell_count, 5);
    EXPECT_TRUE(frame_shows(BAD, all_offenders()));
}

}  // namespace
