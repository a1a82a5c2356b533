// The real window under a private Xvfb server, through what a desktop does to a window: resizing
// it, hiding it, taking the focus while a modifier is held, and closing it in the middle of a
// modal command. The program is driven with xdotool and reports through `state` dumps that its
// script writes every few frames. Every wait has a deadline.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "sdl/x_support.h"
#include "support/e2e.h"

// After the test framework: Xlib's macros (None, Bool, Status) would clash with it.
#include <X11/Xlib.h>

namespace {

using namespace x_test;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Asks a window to close as a window manager's close button does, with a WM_DELETE_WINDOW
// message (xdotool's windowclose destroys the window instead, which no desktop does). Xlib is
// loaded at run time: SDL's X11 driver needs it, so it is there wherever the window is.
bool close_request(const std::string& display, unsigned long window) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib) return false;
    auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
    auto intern_atom = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(xlib, "XInternAtom"));
    auto send_event = reinterpret_cast<int (*)(Display*, Window, int, long, XEvent*)>(dlsym(xlib, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(xlib, "XSync"));
    auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(xlib, "XCloseDisplay"));
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    auto set_error_handler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    // Xlib's own handler would end this process on an error, such as a window already gone.
    static bool x_error;
    x_error = false;
    bool sent = false;
    if (open_display && intern_atom && send_event && sync && close_display && set_error_handler) {
        ErrorHandler previous = set_error_handler([](Display*, XErrorEvent*) {
            x_error = true;
            return 0;
        });
        if (Display* d = open_display(display.c_str())) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = intern_atom(d, "WM_PROTOCOLS", 0);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(intern_atom(d, "WM_DELETE_WINDOW", 0));
            event.xclient.data.l[1] = CurrentTime;
            sent = send_event(d, window, 0, NoEventMask, &event) != 0;
            sync(d, 0);
            close_display(d);
        }
        set_error_handler(previous);
    }
    dlclose(xlib);
    return sent && !x_error;
}

// One editor in a window of the server, its script writing the state to now.json every five
// frames after `script` (which runs first). Ended, if still running, when this goes out of scope.
struct Editor {
    std::string dir, window;
    pid_t pid = -1;
    int out = -1, err = -1;
    int status = -1;
    std::string stdout_text, stderr_text;

    bool start(const std::vector<std::string>& env, const std::string& script) {
        dir = make_temp_dir();
        std::string text = script;
        for (int i = 0; i < 20000; i++) text += "state " + dir + "/now.json\nwait 5\n";
        write_file(dir + "/script.txt", text);
        int o[2], e[2];
        if (pipe(o) != 0 || pipe(e) != 0) return false;
        pid = spawn({VELDINE_BINARY, "--scale", "1", "--script", dir + "/script.txt"}, env, o[1], e[1]);
        close(o[1]);
        close(e[1]);
        out = o[0];
        err = e[0];
        // The window is looked for once the script runs, as the host may replace its first window
        // (software GL), and by the process that owns it, so two editors can run side by side.
        auto deadline = Clock::now() + seconds(20);
        if (state(deadline).empty()) return false;
        while (window.empty() && Clock::now() < deadline) {
            window = xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^Veldine$"}, env);
            window = window.substr(0, window.find('\n'));
            if (window.empty()) std::this_thread::sleep_for(milliseconds(100));
        }
        return !window.empty();
    }

    // The latest whole state dump, or "" when none has been written by the deadline.
    std::string state(Clock::time_point deadline = Clock::now() + seconds(10)) const {
        do {
            std::string s = read_file(dir + "/now.json");
            if (s.size() > 2 && s.compare(s.size() - 2, 2, "}\n") == 0) return s;
            std::this_thread::sleep_for(milliseconds(20));
        } while (Clock::now() < deadline);
        return "";
    }

    // Waits until the dump's value of `key` is `want`; returns the last value seen (-1: none).
    long wait_for(const std::string& key, long want, int timeout_s = 10) const {
        auto deadline = Clock::now() + seconds(timeout_s);
        long v = -1;
        do {
            v = value(state(deadline), key);
            if (v == want) return v;
            std::this_thread::sleep_for(milliseconds(30));
        } while (Clock::now() < deadline);
        return v;
    }

    static long value(const std::string& state, const std::string& key) {
        size_t at = state.find("\"" + key + "\": ");
        return at == std::string::npos ? -1 : std::atol(state.c_str() + at + key.size() + 4);
    }

    // The frame of the latest dump once the program has run `frames` more frames.
    long run_frames(long frames) const {
        long start = value(state(), "frame");
        auto deadline = Clock::now() + seconds(20);
        long now = start;
        while (now < start + frames && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(30));
            now = value(state(), "frame");
        }
        return now - start;
    }

    // Waits for the end of the program, at most `timeout_s` seconds.
    void wait_end(int timeout_s) {
        status = wait_until(pid, Clock::now() + seconds(timeout_s));
        pid = -1;
        stdout_text = drain(out);
        stderr_text = drain(err);
    }

    ~Editor() {
        if (pid > 0) wait_until(pid, Clock::now());
        if (out >= 0) close(out);
        if (err >= 0) close(err);
    }
};

// Skips the test where Xvfb or xdotool is missing; else starts the server.
#define START_X(server)                                                                  \
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed"; \
    Xvfb server;                                                                         \
    ASSERT_TRUE(server.start("1600x1200x24")) << "Xvfb did not come up"

// Focus and a key to the editor's window (without a window manager the test gives the focus).
void key_to(const Editor& editor, const std::vector<std::string>& env, const std::string& key) {
    xdotool({"windowfocus", "--sync", editor.window}, env);
    xdotool({"key", key}, env);
}

// Esc ends the program through its normal path: status 0 and the closing line.
void expect_clean_end(Editor& editor, const std::vector<std::string>& env) {
    key_to(editor, env, "Escape");
    editor.wait_end(20);
    EXPECT_EQ(editor.status, 0) << "stderr: " << editor.stderr_text;
    EXPECT_NE(editor.stdout_text.find("vga card no : 0"), std::string::npos) << editor.stdout_text;
}

}  // namespace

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
    struct Case { const char* what; const char* script; };
    const Case cases[] = {
        {"file browser", "key Alt+L\n"},
        {"map editor", "key F8\n"},
        {"map block copy", "key F8\nwait 5\nclick left 290 279\n"},
        {"line tool", "key Del\nwait 3\nclick left 400 40\n"},
        {"block copy", "click left 361 188\nwait 3\nclick left 400 40\n"},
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
