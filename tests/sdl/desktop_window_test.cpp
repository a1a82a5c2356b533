// The real window as a desktop user meets it, under a private Xvfb server driven by xdotool: a
// French keyboard types é into the save dialog's name, the title names the file and marks unsaved
// work (Ctrl+Z and Ctrl+Shift+Z move it), a fast drag at level 7 paints a connected path, and a
// desktop without a D-Bus session bus is not given one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "sdl/editor_support.h"
#include "support/connected.h"
#include "support/e2e.h"

using namespace x_test;

namespace {

// Runs setxkbmap on the server; false when it failed.
bool layout_set(const std::vector<std::string>& env, const std::string& layout) {
    pid_t p = spawn({"setxkbmap", "-layout", layout}, env);
    return wait_until(p, Clock::now() + std::chrono::seconds(10)) == 0;
}

std::string title_of(const Editor& editor, const std::vector<std::string>& env) {
    std::string t = xdotool({"getwindowname", editor.window}, env);
    return t.substr(0, t.find('\n'));
}

}  // namespace

TEST(DesktopWindow, AFrenchKeyboardTypesItsLettersIntoTheName) {
    if (!on_path("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed";
    START_X(server);
    auto env = x_environment(server.display);
    ASSERT_TRUE(layout_set(env, "fr"));
    Editor editor;
    ASSERT_TRUE(editor.start(env, "wait 10\nkey Alt+S\nwait 5\n"));
    ASSERT_EQ(editor.wait_for_text("save_name", "NONAME.PCX"), "NONAME.PCX");
    // é is the 2 key of the French layout; the a is where a US keyboard has its q.
    key_to(editor, env, "eacute");
    key_to(editor, env, "a");
    EXPECT_EQ(editor.wait_for_text("save_name", "\xC3\xA9" "a"), "\xC3\xA9" "a");
    key_to(editor, env, "Escape");
    expect_clean_end(editor, env);
}

TEST(DesktopWindow, TitleMarksUnsavedWorkAndCtrlShiftZRedoes) {
    START_X(server);
    auto env = x_environment(server.display);
    Editor editor;
    ASSERT_TRUE(editor.start(env, "wait 10\n"));
    ASSERT_EQ(editor.wait_for_text("window_title", "NONAME.PCX - Veldine [GBA]"), "NONAME.PCX - Veldine [GBA]");
    EXPECT_EQ(title_of(editor, env), "NONAME.PCX - Veldine [GBA]");
    xdotool({"mousemove", "--window", editor.window, "100", "100", "click", "1"}, env);
    EXPECT_EQ(editor.wait_for_text("window_title", "*NONAME.PCX - Veldine [GBA]"), "*NONAME.PCX - Veldine [GBA]");
    EXPECT_EQ(title_of(editor, env), "*NONAME.PCX - Veldine [GBA]");
    key_to(editor, env, "ctrl+z");
    EXPECT_EQ(editor.wait_for_text("window_title", "NONAME.PCX - Veldine [GBA]"), "NONAME.PCX - Veldine [GBA]");
    key_to(editor, env, "ctrl+shift+z");
    EXPECT_EQ(editor.wait_for_text("window_title", "*NONAME.PCX - Veldine [GBA]"), "*NONAME.PCX - Veldine [GBA]");
    expect_clean_end(editor, env);
}

// Ten fast moves of one held press at level 7 (cells of 5 pixels): the page shows one connected
// path through every position.
TEST(DesktopWindow, AFastDragAtLevelSevenPaintsAConnectedPath) {
    START_X(server);
    auto env = x_environment(server.display);
    Editor editor;
    ASSERT_TRUE(editor.start(env, "wait 10\n"));
    for (int i = 0; i < 7; i++) key_to(editor, env, "Tab");
    ASSERT_EQ(editor.wait_for("zoom_level", 7), 7);
    const std::string state = editor.state();
    const long zx = Editor::value(state, "zoom_x"), zy = Editor::value(state, "zoom_y");
    const long vx = Editor::value(state, "view_x"), vy = Editor::value(state, "view_y");
    const std::vector<std::pair<int, int>> cells = {{2, 2},   {20, 3},  {40, 6},  {55, 20}, {50, 40}, {30, 55},
                                                     {10, 50}, {5, 30},  {20, 20}, {35, 30}, {45, 10}};
    auto at = [&](std::pair<int, int> c) {
        return std::vector<std::string>{std::to_string(zx + 5 * c.first + 2), std::to_string(zy + 5 * c.second + 2)};
    };
    // About a frame between moves, as a fast hand gives them: each jumps many cells.
    std::vector<std::string> drag = {"mousemove", "--window", editor.window, at(cells[0])[0], at(cells[0])[1],
                                     "mousedown", "1", "sleep", "0.05"};
    for (size_t i = 1; i < cells.size(); i++)
        for (const std::string& s :
             std::vector<std::string>{"mousemove", "--window", editor.window, at(cells[i])[0], at(cells[i])[1], "sleep", "0.03"})
            drag.push_back(s);
    drag.push_back("mouseup");
    drag.push_back("1");
    xdotool({"windowfocus", "--sync", editor.window}, env);
    xdotool(drag, env, 20);
    xdotool({"mousemove", "--window", editor.window, "200", "420"}, env);
    editor.run_frames(10);

    // The shown square of the page at scale 1 (the view frame lies just outside it): painted
    // pixels differ from the untouched colour of the page's far corner.
    std::vector<uint32_t> page = window_pixels(server.display, std::stoul(editor.window), 375, 20, 256, 256);
    ASSERT_EQ(page.size(), 256u * 256u);
    const uint32_t blank = page[255 * 256 + 255];
    std::vector<std::pair<int, int>> painted;
    for (int y = vy; y < vy + 64; y++)
        for (int x = vx; x < vx + 64; x++)
            if (page[y * 256 + x] != blank) painted.push_back({x, y});
    for (auto c : cells)
        EXPECT_NE(std::find(painted.begin(), painted.end(), std::make_pair(int(vx + c.first), int(vy + c.second))),
                  painted.end())
            << c.first << "," << c.second;
    EXPECT_TRUE(connected(painted)) << "the path falls apart in pieces";
    expect_clean_end(editor, env);
}

// Where no session bus is reachable, libdbus would start one for SDL's input-method set-up
// (`dbus-launch --autolaunch`), a daemon that outlives the editor. A stand-in dbus-launch first
// in PATH notes each call: with no bus it is never called; where an earlier autolaunch left its
// address file, the bus may be there, and the editor asks as before.
TEST(DesktopWindow, NoSessionBusIsStartedWhereNoneIsReachable) {
    START_X(server);
    struct Case {
        const char* what;
        bool address_file;   // ~/.dbus/session-bus holds an earlier autolaunch's address
        bool launched;
    };
    const Case cases[] = {{"no bus anywhere", false, false}, {"an earlier autolaunch's address file", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string t = make_temp_dir();
        ASSERT_EQ(mkdir((t + "/bin").c_str(), 0755), 0);
        write_file(t + "/bin/dbus-launch", "#!/bin/sh\necho \"$@\" >> " + t + "/launched\nexit 1\n");
        ASSERT_EQ(chmod((t + "/bin/dbus-launch").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((t + "/home").c_str(), 0700), 0);
        if (c.address_file) {
            ASSERT_EQ(mkdir((t + "/home/.dbus").c_str(), 0700), 0);
            ASSERT_EQ(mkdir((t + "/home/.dbus/session-bus").c_str(), 0700), 0);
            write_file(t + "/home/.dbus/session-bus/0123456789abcdef-0", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent\n");
        }
        write_file(t + "/script.txt", "wait 5\n");
        std::vector<std::string> env;
        for (const std::string& e : x_environment(server.display)) {
            bool drop = false;
            for (const char* name : {"DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=", "HOME=", "PATH="})
                drop = drop || e.compare(0, std::strlen(name), name) == 0;
            if (!drop) env.push_back(e);
        }
        env.push_back("HOME=" + t + "/home");
        env.push_back("XDG_STATE_HOME=" + t);
        env.push_back("PATH=" + t + "/bin:/usr/bin:/bin");
        pid_t editor = spawn({VELDINE_BINARY, "--script", t + "/script.txt"}, env);
        EXPECT_EQ(wait_until(editor, Clock::now() + std::chrono::seconds(30)), 0);
        struct stat st;
        EXPECT_EQ(stat((t + "/launched").c_str(), &st) == 0, c.launched);
    }
}
