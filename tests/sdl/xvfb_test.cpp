// Smoke test of the real window: the program starts under a private Xvfb server, is driven with
// xdotool, and ends through its normal shut-down path. Every wait has a deadline.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sdl/x_support.h"
#include "support/e2e.h"

namespace {

using namespace x_test;

TEST(Xvfb, WindowOpensAndEscEndsTheProgram) {
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start("1280x1024x24")) << "Xvfb did not come up";
    auto env = x_environment(server.display);

    // The program also takes a screenshot of its own window through a script that then waits
    // far longer than the test does, so only Esc can end it.
    std::string dir = make_temp_dir();
    std::string shot = dir + "/window.png";
    write_file(dir + "/script.txt", "wait 30\nshot " + shot + "\nwait 1000000\n");

    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t program = spawn({VELDINE_BINARY, "--script", dir + "/script.txt"}, env, out[1], err[1]);
    close(out[1]);
    close(err[1]);

    auto deadline = Clock::now() + std::chrono::seconds(30);
    std::string window =
        xdotool({"search", "--sync", "--onlyvisible", "--name", "Veldine \\[[A-Z]+\\]$"}, env, 15);
    window = window.substr(0, window.find('\n'));
    EXPECT_FALSE(window.empty()) << "no window named Veldine appeared";

    // Esc goes to the window with the input focus; without a window manager the test gives it.
    // It is sent again until the program ends, in case the first came before the window listened.
    int status = -1;
    while (!window.empty() && Clock::now() < deadline) {
        std::ifstream picture(shot, std::ios::binary);
        if (picture) {
            xdotool({"windowfocus", window}, env, 5);
            xdotool({"key", "Escape"}, env, 5);
        }
        pid_t r = waitpid(program, &status, WNOHANG);
        if (r == program) {
            status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            program = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // Still running at the deadline: ended now, and a failure however it ends.
    if (program > 0) {
        wait_until(program, Clock::now());
        status = -1;
    }
    std::string stdout_text = drain(out[0]);
    std::string stderr_text = drain(err[0]);
    close(out[0]);
    close(err[0]);

    EXPECT_EQ(status, 0) << "stderr: " << stderr_text;
    EXPECT_NE(stdout_text.find("vga card no : 0"), std::string::npos) << "stdout: " << stdout_text;

    // The screenshot is a 640x480 PNG.
    std::string png = read_file(shot);
    ASSERT_GE(png.size(), 24u) << "no screenshot";
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (uint32_t)(uint8_t)png[at] << 24 | (uint32_t)(uint8_t)png[at + 1] << 16 |
               (uint32_t)(uint8_t)png[at + 2] << 8 | (uint8_t)png[at + 3];
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 480u);
}

// Without a display the program says so in one line of its own, with nothing from SDL or a
// window system library before it, and ends with status 1: with an empty environment, and with
// displays named that are not there.
TEST(Xvfb, NoDisplayIsOneClearErrorLine) {
    struct Case { std::vector<std::string> env; const char* line; };
    const Case cases[] = {
        {{}, "veldine: no display found: set DISPLAY or run with --headless\n"},
        // SDL's own libraries keep allocations past a failed start that are not the program's to
        // free, so the sanitizers' leak report is off where SDL starts.
        {{"DISPLAY=:4711", "LSAN_OPTIONS=detect_leaks=0"},
         "veldine: cannot open the display DISPLAY=:4711: set DISPLAY or run with --headless\n"},
        {{"WAYLAND_DISPLAY=wayland-4711"},
         "veldine: cannot open the display WAYLAND_DISPLAY=wayland-4711: set DISPLAY or run with --headless\n"},
    };
    for (const Case& c : cases) {
        int err[2];
        ASSERT_EQ(pipe(err), 0);
        pid_t program = spawn({VELDINE_BINARY}, c.env, -1, err[1]);
        close(err[1]);
        int status = wait_until(program, Clock::now() + std::chrono::seconds(20));
        std::string stderr_text = drain(err[0]);
        close(err[0]);
        EXPECT_EQ(status, 1) << c.line;
        EXPECT_EQ(stderr_text, c.line);
    }
}

}  // namespace
