// How many sessions holding unsaved work plain starts keep: window runs on SDL's dummy driver (no
// display needed), each changing the page, one after the other.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/session_store.h"
#include "sdl/x_support.h"
#include "support/e2e.h"

using namespace x_test;

namespace {

// A window run whose script changes the palette by `steps` clicks, so that each run's work is
// its own; its standard error.
std::string changing_run(const std::string& dir, const std::string& state, int steps) {
    std::string script = "wait 10\n";
    for (int i = 0; i < steps; i++) script += "click left 356 340\n";
    write_file(dir + "/work.txt", script + "wait 3\n");
    int err[2];
    if (pipe(err) != 0) return "pipe";
    pid_t program = spawn({VELDINE_BINARY, "--script", dir + "/work.txt"},
                          {"SDL_VIDEODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0", "HOME=" + dir, "XDG_STATE_HOME=" + state},
                          -1, err[1]);
    close(err[1]);
    std::string text = drain(err[0]);
    close(err[0]);
    const int status = wait_until(program, Clock::now() + std::chrono::seconds(30));
    return status == 0 ? text : "status " + std::to_string(status) + ": " + text;
}

// The page file of a session's newest generation, or "".
std::string page_of(const std::string& dir) {
    SessionFiles files;
    long number;
    int64_t written;
    if (!generation_newest(dir, &files, &number, &written)) return "";
    for (const SessionFile& f : files)
        if (f.name == "page.png") return f.bytes;
    return "";
}

// Eight sessions of unsaved work are kept, one a directory; the ninth plain start takes the
// oldest's directory, whose work goes to its previous/ as the new session replaces it, and the
// tenth the next oldest's.
TEST(SessionKept, EightSessionsOfUnsavedWorkThenTheOldestGoesToPrevious) {
    const std::string dir = make_temp_dir(), state = dir + "/state", base = state + "/veldine";
    auto session = [&](int n) { return n == 1 ? base : base + "/" + std::to_string(n); };
    std::vector<std::string> pages;
    for (int n = 1; n <= 8; n++) {
        const std::string err = changing_run(dir, state, n);
        EXPECT_TRUE(err.ends_with("veldine: session kept in " + session(n) + "\n")) << err;
        pages.push_back(page_of(session(n)));
    }
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const std::string err = changing_run(dir, state, 8 + n);
        EXPECT_NE(err.find("veldine: unsaved work is kept in 8 sessions, the newest session "), std::string::npos) << err;
        EXPECT_NE(err.find("veldine: 8 sessions hold unsaved work: the oldest, session " + std::to_string(n) + ": "),
                  std::string::npos)
            << err;
        EXPECT_TRUE(err.ends_with("veldine: session kept in " + session(n) + "\n")) << err;
        EXPECT_FALSE(pages[n - 1].empty());
        EXPECT_EQ(page_of(session(n) + "/previous"), pages[n - 1]) << "the oldest work is not in previous/";
        EXPECT_NE(page_of(session(n)), pages[n - 1]);
    }
    EXPECT_EQ(numbered_dirs(base), (std::vector<long>{2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
