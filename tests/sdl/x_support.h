// Helpers for the tests that run the real program under a private Xvfb server: child processes
// with deadlines, their environment, xdotool, and the server itself.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace x_test {

using Clock = std::chrono::steady_clock;

// Whether `program` is an executable in a directory of PATH.
bool on_path(const std::string& program);

// This process's environment with DISPLAY set to `display` (left out when empty), without the
// dummy video driver that CTest sets for the other SDL tests and without a Wayland display.
// Under the sanitizers the X and GL libraries and D-Bus keep allocations past exit that are not
// the program's to free, so leak detection is off.
std::vector<std::string> x_environment(const std::string& display);

// Starts a child in its own process group, standard input from /dev/null; `out` and `err` (when
// >= 0) become its standard output and error, `keep` stays open in it; it runs in `cwd` when given.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out = -1,
            int err = -1, int keep = -1, const std::string& cwd = "");

// The child's exit status, or -1 (after killing its group) when it has not ended by `deadline`.
// A deadline already past still reaps a child that has ended.
int wait_until(pid_t pid, Clock::time_point deadline);

// Runs xdotool with `args`; what it printed, or "" when it failed or took more than `timeout_s` seconds.
std::string xdotool(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeout_s = 10);

// Everything left to read from `fd`, up to its end.
std::string drain(int fd);

// Asks a window to close as a window manager's close button does, with a WM_DELETE_WINDOW
// message (xdotool's windowclose destroys the window instead, which no desktop does).
bool close_request(const std::string& display, unsigned long window);

// The colours (0xRRGGBB) a window shows in the w x h rectangle at (x, y) of it, row by row, read
// back from the server; empty when they cannot be read.
std::vector<uint32_t> window_pixels(const std::string& display, unsigned long window, int x, int y, int w, int h);

// A private X server on a display number it picks itself, stopped when this goes out of scope.
struct Xvfb {
    pid_t pid = -1;
    std::string display;

    // Starts the server with one screen of `screen` (as "WxHxD"); false when it did not come up
    // within 15 s.
    bool start(const std::string& screen);
    ~Xvfb();
};

}  // namespace x_test
