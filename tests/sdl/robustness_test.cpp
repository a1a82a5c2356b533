// The real window under a private Xvfb server, through what a desktop does to a window: resizing
// it, hiding it, taking the focus while a modifier is held, and closing it in the middle of a
// modal command. The program is driven with xdotool and reports through `state` dumps that its
// script writes every few frames. Every wait has a deadline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/editor_support.h"
#include "support/script.h"

using namespace x_test;

// A resized window shows the screen letterboxed at the largest integer scale that fits, and the
// pointer keeps landing on the screen pixel under it.
TEST(WindowRobustness, ResizedWindowKeepsThePointerOnTheRightPixel) {
    START_X(server);
    auto env = x_environment(server.display);
    Editor editor;
    ASSERT_TRUE(editor.start(env, "wait 10\n"));
    ASSERT_FALSE(editor.state().empty());
    struct Case { int w, h; int scale, left, top; };
    const Case cases[] = {
        {1000, 700, 1, 180, 110},   // room for 1x only: centred
        {1280, 960, 2, 0, 0},       // exactly 2x
        {1500, 1000, 2, 110, 20},   // 2x with bars on every side
        {640, 480, 1, 0, 0},        // back to the smallest size the window allows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        xdotool({"windowsize", "--sync", editor.window, std::to_string(c.w), std::to_string(c.h)}, env);
        for (int k = 0; k < 2; k++) {
            int x = 100 + 300 * k, y = 200 + 100 * k;
            xdotool({"mousemove", "--window", editor.window, std::to_string(c.left + x * c.scale + c.scale / 2),
                     std::to_string(c.top + y * c.scale + c.scale / 2)},
                    env);
            EXPECT_EQ(editor.wait_for("mouse_x", x), x);
            EXPECT_EQ(editor.wait_for("mouse_y", y), y);
        }
    }
    expect_clean_end(editor, env);
}

// A hidden window (a minimised one is unmapped) goes on running its frames, and takes input again
// once it is shown.
TEST(WindowRobustness, HiddenWindowRunsOnAndTakesInputWhenShown) {
    START_X(server);
    auto env = x_environment(server.display);
    Editor editor;
    ASSERT_TRUE(editor.start(env, "wait 10\n"));
    ASSERT_FALSE(editor.state().empty());
    xdotool({"windowunmap", "--sync", editor.window}, env);
    EXPECT_GE(editor.run_frames(60), 60) << "frames stopped while the window was hidden";
    xdotool({"windowmap", "--sync", editor.window}, env);
    key_to(editor, env, "Tab");
    EXPECT_EQ(editor.wait_for("zoom_level", 1), 1);
    expect_clean_end(editor, env);
}

// Alt goes down in the editor, the focus moves to another window, Alt comes up there: back in
// the editor, Tab is a plain Tab (the next zoom level), not Alt+Tab.
TEST(WindowRobustness, FocusLostWithAltHeldLeavesNoAltBehind) {
    START_X(server);
    auto env = x_environment(server.display);
    Editor editor, other;
    ASSERT_TRUE(editor.start(env, "wait 10\n"));
    ASSERT_TRUE(other.start(env, "wait 10\n"));
    ASSERT_FALSE(editor.state().empty());
    xdotool({"windowfocus", "--sync", editor.window}, env);
    xdotool({"keydown", "alt"}, env);
    editor.run_frames(5);
    xdotool({"windowfocus", "--sync", other.window}, env);
    other.run_frames(5);
    xdotool({"keyup", "alt"}, env);
    other.run_frames(5);
    key_to(editor, env, "Tab");
    EXPECT_EQ(editor.wait_for("zoom_level", 1), 1) << "Alt is still held in the editor";
    EXPECT_EQ(other.wait_for("zoom_level", 0), 0);
    expect_clean_end(editor, env);
    expect_clean_end(other, env);
}

// Closing the window while a modal command runs its own loop ends the program through the normal
// shut-down path, from every such loop.
TEST(WindowRobustness, ClosingTheWindowInAModalCommandShutsDownCleanly) {
    START_X(server);
    auto env = x_environment(server.display);
    struct Case { const char* what; std::string script; };
    const Case cases[] = {
        {"file browser", "key Alt+L\n"},
        {"map editor", "key F8\n"},
        {"map block copy", "key F8\nwait 5\n" + click(MAP_COPY_BUTTON)},
        {"line tool", "key Del\nwait 3\nclick left 400 40\n"},
        {"block copy", click(at(toolbar_button(TOOL_COPY), 7, 8), 3) + "click left 400 40\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor editor;
        ASSERT_TRUE(editor.start(env, std::string("wait 10\n") + c.script + "wait 10\n"));
        ASSERT_FALSE(editor.state().empty()) << "the command did not start";
        ASSERT_TRUE(close_request(server.display, std::stoul(editor.window)));
        editor.wait_end(20);
        EXPECT_EQ(editor.status, 0) << "stderr: " << editor.stderr_text;
        EXPECT_NE(editor.stdout_text.find("vga card no : 0"), std::string::npos) << editor.stdout_text;
    }
}
