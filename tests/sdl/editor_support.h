// One editor in a window of a private X server, reporting through `state` dumps that its script
// writes every few frames, for the tests that drive the real window with xdotool.
#pragma once
#include <string>
#include <vector>

#include "sdl/x_support.h"

namespace x_test {

// One editor in a window of the server, its script writing the state to now.json every five
// frames after `script` (which runs first). Ended, if still running, when this goes out of scope.
struct Editor {
    std::string dir, window;
    pid_t pid = -1;
    int out = -1, err = -1;
    int status = -1;
    std::string stdout_text, stderr_text;

    // Starts the editor at scale 1 in `cwd` (this process's directory when empty); false when
    // no state dump or no window came within 20 s.
    bool start(const std::vector<std::string>& env, const std::string& script, const std::string& cwd = "");
    // The latest whole state dump, or "" when none has been written by the deadline.
    std::string state(Clock::time_point deadline = Clock::now() + std::chrono::seconds(10)) const;
    // Waits until the dump's value of `key` is `want`; returns the last value seen (-1: none).
    long wait_for(const std::string& key, long want, int timeout_s = 10) const;
    // The same for a string value.
    std::string wait_for_text(const std::string& key, const std::string& want, int timeout_s = 10) const;
    static long value(const std::string& state, const std::string& key);
    static std::string text(const std::string& state, const std::string& key);
    // The frame of the latest dump once the program has run `frames` more frames.
    long run_frames(long frames) const;
    // Waits for the end of the program, at most `timeout_s` seconds.
    void wait_end(int timeout_s);
    ~Editor();
};

// Focus and a key to the editor's window (without a window manager the test gives the focus).
void key_to(const Editor& editor, const std::vector<std::string>& env, const std::string& key);
// Esc ends the program through its normal path: status 0 and the closing line.
void expect_clean_end(Editor& editor, const std::vector<std::string>& env);

}  // namespace x_test

// Skips the test where Xvfb or xdotool is missing; else starts the server.
#define START_X(server)                                                                               \
    if (!x_test::on_path("Xvfb") || !x_test::on_path("xdotool"))                                       \
        GTEST_SKIP() << "Xvfb or xdotool is not installed";                                          \
    x_test::Xvfb server;                                                                              \
    ASSERT_TRUE(server.start("1600x1200x24")) << "Xvfb did not come up"
