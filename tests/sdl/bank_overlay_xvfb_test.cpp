// The bank overlay in the real window: the window module shows the frame the overlay composes,
// read back from the X server, while the surface beneath keeps the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dac.h"
#include "sdl/editor_support.h"
#include "support/e2e.h"
#include "ui/colors.h"
#include "ui/geometry.h"

using namespace x_test;

namespace {

uint32_t shown_colour(uint8_t ui) {
    const uint8_t* c = ui_colors[ui - 240];
    return uint32_t(component_8bit(c[0])) << 16 | uint32_t(component_8bit(c[1])) << 8 | component_8bit(c[2]);
}

std::string grid(int colour) {
    return "click left " + std::to_string(408 + 7 * (colour % 32) + 2) + " " + std::to_string(282 + 7 * (colour / 32) + 2) +
           "\nwait 2\n";
}

}  // namespace

// Page cell (0, 0) gets a pixel of bank 1 and one of bank 2 through zoom cells (0, 0) and (1, 0):
// with F7 its ring shows green in the window, and zoom cell (1, 0) its marker; F7 again, neither.
TEST(BankOverlayWindow, TheWindowShowsTheComposedFrame) {
    START_X(server);
    auto env = x_environment(server.display);
    Editor editor;
    const std::string script = "wait 10\n" + grid(0x11) + "click left 28 40\nwait 2\n" + grid(0x22) +
                               "click left 68 40\nwait 2\nkey F7\nmouse 200 420\nwait 5\n";
    ASSERT_TRUE(editor.start(env, script));
    editor.run_frames(10);
    const unsigned long window = std::stoul(editor.window);
    const uint32_t green = shown_colour(UI_GREEN);

    std::vector<uint32_t> cell = window_pixels(server.display, window, page_x, page_y, 8, 8);
    ASSERT_EQ(cell.size(), 64u);
    int ring = 0, inside = 0;
    for (int k = 0; k < 64; k++) {
        const int c = k % 8, r = k / 8;
        const bool edge = c == 0 || r == 0 || c == 7 || r == 7;
        (edge ? ring : inside) += cell[k] == green;
    }
    EXPECT_EQ(ring, 28);
    EXPECT_EQ(inside, 0);
    std::vector<uint32_t> marker = window_pixels(server.display, window, 8 + 40 + 17, 20 + 17, 7, 7);
    EXPECT_EQ(std::count(marker.begin(), marker.end(), green), 49);

    key_to(editor, env, "F7");
    editor.run_frames(5);
    cell = window_pixels(server.display, window, page_x, page_y, 8, 8);
    EXPECT_EQ(std::count(cell.begin(), cell.end(), green), 0);
    expect_clean_end(editor, env);
}
