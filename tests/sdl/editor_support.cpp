/*
 * Runs the editor as a child process and follows it through a state file that its script keeps
 * rewriting. `start` makes the directory, script and pipes, then waits for a dump and a window;
 * the waiting methods poll whole dumps and pick values out by key. Input goes the other way,
 * through xdotool to the window id found at the start. `wait_end` fills in the exit status and
 * both output texts, so these are read only after it.
 */
#include "sdl/editor_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/e2e.h"

namespace x_test {

using std::chrono::milliseconds;
using std::chrono::seconds;

bool Editor::start(const std::vector<std::string>& env, const std::string& script, const std::string& cwd) {
    dir = make_temp_dir();
    std::string text = script;
    // 20000 rounds of 5 frames keep the dumps coming for 100000 frames, each replacing the last
    // under one name.
    for (int i = 0; i < 20000; i++) text += "state " + dir + "/now.json\nwait 5\n";
    write_file(dir + "/script.txt", text);
    int o[2], e[2];
    if (pipe(o) != 0 || pipe(e) != 0) return false;
    pid = spawn({VELDINE_BINARY, "--scale", "1", "--script", dir + "/script.txt"}, env, o[1], e[1], -1, cwd);
    // The pipes reach end of file only when every write end is closed, these copies included.
    close(o[1]);
    close(e[1]);
    out = o[0];
    err = e[0];
    // The window is looked for once the script runs, as the host may replace its first window,
    // and by the process that owns it, so two editors can run side by side.
    auto deadline = Clock::now() + seconds(20);
    if (state(deadline).empty()) return false;
    while (window.empty() && Clock::now() < deadline) {
        window = xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "Veldine \\[[A-Z]+\\]$"}, env);
        window = window.substr(0, window.find('\n'));
        if (window.empty()) std::this_thread::sleep_for(milliseconds(100));
    }
    return !window.empty();
}

std::string Editor::state(Clock::time_point deadline) const {
    do {
        std::string s = read_file(dir + "/now.json");
        // A dump caught half written lacks the closing brace and newline, so it is read again. The
        // size test keeps `size() - 2` from wrapping on an empty text.
        if (s.size() > 2 && s.compare(s.size() - 2, 2, "}\n") == 0) return s;
        std::this_thread::sleep_for(milliseconds(20));
    } while (Clock::now() < deadline);
    return "";
}

// Reads `read` from the latest dump until it gives `want` or the time is up; the last value read.
template <typename T, typename Read>
static T poll_dump(const Editor& editor, Read read, const T& want, int timeout_s) {
    auto deadline = Clock::now() + seconds(timeout_s);
    T v{};
    do {
        v = read(editor.state(deadline));
        if (v == want) return v;
        std::this_thread::sleep_for(milliseconds(30));
    } while (Clock::now() < deadline);
    return v;
}

long Editor::wait_for(const std::string& key, long want, int timeout_s) const {
    return poll_dump(*this, [&](const std::string& s) { return value(s, key); }, want, timeout_s);
}

std::string Editor::wait_for_text(const std::string& key, const std::string& want, int timeout_s) const {
    return poll_dump(*this, [&](const std::string& s) { return text(s, key); }, want, timeout_s);
}

long Editor::value(const std::string& state, const std::string& key) {
    size_t at = state.find("\"" + key + "\": ");
    // The 4 skips two quotes, the colon and the space: for `"frame": 12` found at 0, 5 + 4 = 9 is
    // the index of the 1.
    return at == std::string::npos ? -1 : std::atol(state.c_str() + at + key.size() + 4);
}

// A string value without its quotes; the dumps these tests read hold no escapes.
std::string Editor::text(const std::string& state, const std::string& key) {
    size_t at = state.find("\"" + key + "\": \"");
    if (at == std::string::npos) return "";
    // One more than in `value`, for the opening quote.
    at += key.size() + 5;
    return state.substr(at, state.find('"', at) - at);
}

long Editor::run_frames(long frames) const {
    long start = value(state(), "frame");
    auto deadline = Clock::now() + seconds(20);
    long now = start;
    while (now < start + frames && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(30));
        now = value(state(), "frame");
    }
    // The number of frames passed, not a frame number: above `frames` when a dump oversteps it,
    // below when time ran out.
    return now - start;
}

void Editor::wait_end(int timeout_s) {
    status = wait_until(pid, Clock::now() + seconds(timeout_s));
    // Keeps the destructor from waiting for the same process again.
    pid = -1;
    stdout_text = drain(out);
    stderr_text = drain(err);
}

Editor::~Editor() {
    if (pid > 0) wait_until(pid, Clock::now());
    if (out >= 0) close(out);
    if (err >= 0) close(err);
}

void key_to(const Editor& editor, const std::vector<std::string>& env, const std::string& key) {
    xdotool({"windowfocus", "--sync", editor.window}, env);
    xdotool({"key", key}, env);
}

void expect_clean_end(Editor& editor, const std::vector<std::string>& env) {
    key_to(editor, env, "Escape");
    editor.wait_end(20);
    EXPECT_EQ(editor.status, 0) << "stderr: " << editor.stderr_text;
    EXPECT_NE(editor.stdout_text.find("vga card no : 0"), std::string::npos) << editor.stdout_text;
}

}  // namespace x_test
