// Real quick clicks in the window: xdotool presses and releases a button back to back, well
// within one frame, and the loop that reads it may poll only every second frame (the line tool).
// Every such click must act once. The program reports through its `state` dumps; what it drew is
// read back from the X server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "sdl/editor_support.h"
#include "support/e2e.h"
#include "ui/geometry.h"

using namespace x_test;

namespace {

constexpr int PAGE_X = page_x, PAGE_Y = page_y;

// Moves the pointer to screen pixel (x, y) of the window (scale 1), waits until the editor has
// seen it there, then presses and releases `button` at once.
void quick_click(const Editor& editor, const std::vector<std::string>& env, int x, int y, int button = 1) {
    xdotool({"mousemove", "--window", editor.window, std::to_string(x), std::to_string(y)}, env);
    EXPECT_EQ(editor.wait_for("mouse_x", x), x);
    EXPECT_EQ(editor.wait_for("mouse_y", y), y);
    std::string b = std::to_string(button);
    xdotool({"mousedown", b, "mouseup", b}, env);
}

// The w x h screen pixels at (x, y) as the window shows them.
std::vector<uint32_t> shown(const Xvfb& server, const Editor& editor, int x, int y, int w, int h) {
    return window_pixels(server.display, std::stoul(editor.window), x, y, w, h);
}

}  // namespace

// Twenty quick clicks in the line tool commit twenty corners of a zigzag; every segment shows.
TEST(QuickClicks, EveryClickInTheLineToolCommitsACorner) {
    START_X(server);
    auto env = x_environment(server.display);
    Editor editor;
    ASSERT_TRUE(editor.start(env, "wait 10\nkey Del\n"));
    auto corner = [](int i) { return std::pair<int, int>{PAGE_X + 10 + 10 * i, PAGE_Y + (i % 2 ? 100 : 20)}; };
    for (int i = 0; i <= 20; i++) quick_click(editor, env, corner(i).first, corner(i).second);
    quick_click(editor, env, 200, 420, 3);   // the right button ends the tool
    editor.run_frames(10);

    std::vector<uint32_t> page = shown(server, editor, PAGE_X, PAGE_Y, 256, 256);
    ASSERT_EQ(page.size(), 256u * 256u);
    auto at = [&](int x, int y) { return page[(y - PAGE_Y) * 256 + (x - PAGE_X)]; };
    uint32_t ink = at(corner(0).first, corner(0).second), paper = at(PAGE_X + 250, PAGE_Y + 250);
    ASSERT_NE(ink, paper);
    int drawn = 0;
    for (int i = 1; i <= 20; i++) {
        auto [x0, y0] = corner(i - 1);
        auto [x1, y1] = corner(i);
        drawn += at((x0 + x1) / 2, (y0 + y1) / 2) == ink;
    }
    EXPECT_EQ(drawn, 20);
    expect_clean_end(editor, env);
}

// Block copy by quick clicks only: the tool's icon, the anchor, the confirming click, one stamp
// with the left button and a last one with the middle button.
TEST(QuickClicks, BlockCopyTakesEveryClick) {
    START_X(server);
    auto env = x_environment(server.display);
    // The script draws a cross of two lines into the 32 x 32 pixels at page (32, 32), clear of
    // the view frame in the page's corner.
    std::string cross = "wait 10\nkey Del\nwait 2\n";
    for (auto [x, y] : std::vector<std::pair<int, int>>{{34, 34}, {61, 61}, {61, 34}, {34, 61}})
        cross += "mouse " + std::to_string(PAGE_X + x) + " " + std::to_string(PAGE_Y + y) +
                 "\nwait 3\nclick left\nwait 2\n";
    cross += "mouse 200 420\nwait 2\nclick right\nwait 4\n";
    Editor editor;
    ASSERT_TRUE(editor.start(env, cross));

    quick_click(editor, env, toolbar_button(TOOL_COPY).x + 7, toolbar_button(TOOL_COPY).y + 8);   // block copy
    quick_click(editor, env, PAGE_X + 32, PAGE_Y + 32);     // anchor
    quick_click(editor, env, PAGE_X + 63, PAGE_Y + 63);     // confirm 32 x 32
    // The pointer jumps to the copy's corner.
    EXPECT_EQ(editor.wait_for("mouse_x", PAGE_X + 32), PAGE_X + 32);
    EXPECT_EQ(editor.wait_for("mouse_y", PAGE_Y + 32), PAGE_Y + 32);
    quick_click(editor, env, PAGE_X + 100, PAGE_Y + 100);   // stamp, go on
    quick_click(editor, env, PAGE_X + 150, PAGE_Y + 40, 2); // stamp, end
    xdotool({"mousemove", "--window", editor.window, "200", "420"}, env);
    EXPECT_EQ(editor.wait_for("mouse_y", 420), 420);
    editor.run_frames(10);

    std::vector<uint32_t> source = shown(server, editor, PAGE_X + 32, PAGE_Y + 32, 32, 32);
    ASSERT_EQ(source.size(), 32u * 32u);
    ASSERT_NE(source[2 * 32 + 2], source[0]) << "the script drew no cross";
    EXPECT_EQ(shown(server, editor, PAGE_X + 100, PAGE_Y + 100, 32, 32), source) << "left-button stamp";
    EXPECT_EQ(shown(server, editor, PAGE_X + 150, PAGE_Y + 40, 32, 32), source) << "middle-button stamp";
    expect_clean_end(editor, env);
}

// The file dialog: a quick click selects a row, another on LOAD enters the directory; the same
// back up through "..", and CANCEL closes the dialog.
TEST(QuickClicks, TheFileListTakesEveryClick) {
    START_X(server);
    auto env = x_environment(server.display);
    std::string dir = make_temp_dir();
    for (const char* d : {"ADIR", "BDIR"}) ASSERT_EQ(mkdir((dir + "/" + d).c_str(), 0755), 0);
    Editor editor;
    ASSERT_TRUE(editor.start(env, "wait 10\nkey Alt+L\nwait 2\n", dir));
    std::string top = Editor::text(editor.state(), "cwd");
    ASSERT_FALSE(top.empty());
    // Rows: "..", ADIR, BDIR.
    auto row = [&](int i) { quick_click(editor, env, dialog_row(i).x + 10, dialog_row(i).y + 5); };
    auto button = [&](const ScreenRect& b) { quick_click(editor, env, b.x + 10, b.y + 5); };

    row(1);
    button(DIALOG_ACTION);   // LOAD
    EXPECT_EQ(editor.wait_for_text("cwd", top + "/ADIR"), top + "/ADIR");
    row(0);
    button(DIALOG_ACTION);
    EXPECT_EQ(editor.wait_for_text("cwd", top), top);
    row(2);
    button(DIALOG_ACTION);
    EXPECT_EQ(editor.wait_for_text("cwd", top + "/BDIR"), top + "/BDIR");
    button(DIALOG_CANCEL);
    // Closed: a key read after the click reaches the main loop again.
    editor.run_frames(5);
    key_to(editor, env, "Tab");
    EXPECT_EQ(editor.wait_for("zoom_level", 1), 1);
    expect_clean_end(editor, env);
}
