#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/top_line.h"
#include "platform/display.h"
#include "platform/headless_host.h"
#include "platform/host.h"
#include "support/e2e.h"
#include "ui/geometry.h"

// The status line: positions, the cursor's page pixel, the colour and the free memory.
TEST(StatusLine, ShowsLiveNumbers) {
    ASSERT_EQ(run_editor("wait 4\nmouse 400 60\nwait 2\n").status, 0);
    EXPECT_EQ(cursor_page_x, 25);
    EXPECT_EQ(cursor_page_y, 40);
    // Draw the expected text at the same spots of a scratch row and compare glyph pixels.
    std::vector<uint8_t> shown(surface, surface + SURFACE_W * 16);
    struct { const char* text; int x; } fields[] = {
        {"X=400 Y=060 XX=025 YY=040", 16}, {"015:0Fh", 248}, {"MEM:00640K", 320}, {"FILE NAME : NONAME", 420}};
    for (auto& f : fields) draw_text(f.x, 0, f.text, 241, 240);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), surface));
}

// XX and YY: the page pixel under the cursor in the zoom window (its last column and row
// included) or on the page; anywhere else, the page frame and the window outline among them,
// the view's top-left corner.
TEST(StatusLine, PagePositionByPlace) {
    struct { int x, y, xx, yy; } cases[] = {
        {327, 100, 8, 3},   // the window's last column: view_x + zoom_cells - 1
        {8, 339, 1, 8},     // its last row
        {328, 100, 1, 1},   // the outline
        {373, 100, 1, 1},   // the page frame
        {page_x, page_y, 0, 0},   // the page's corners
        {page_x + 255, page_y + 255, 255, 255},
        {200, 420, 1, 1},   // empty background
    };
    for (auto& c : cases) {
        std::string move = "mouse " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
        ASSERT_EQ(run_editor("wait 4\nkey Right\nwait 2\nkey Down\nwait 2\n" + move + "wait 2\n").status, 0);
        EXPECT_EQ(cursor_page_x, c.xx) << c.x << "," << c.y;
        EXPECT_EQ(cursor_page_y, c.yy) << c.x << "," << c.y;
    }
}

// Free memory is shown in whole kilobytes, the remainder dropped, always five digits.
TEST(StatusLine, MemoryInWholeKilobytes) {
    reset_all();
    headless_host_select();
    Host small = *host;
    small.free_memory = [] { return 1048575u; };
    host_select(&small);
    status_update();
    std::vector<uint8_t> shown(surface, surface + SURFACE_W * 16);
    draw_text(320, 0, "MEM:01023K", 241, 240);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), surface));
    headless_host_select();
}
