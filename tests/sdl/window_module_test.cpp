// The program maps SDL only when it opens a window: the window host is a module it loads then.
// The dynamic loader's own record (LD_DEBUG=libs) shows every library a run loaded, dlopen'ed
// ones included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "sdl/x_support.h"
#include "support/e2e.h"

using namespace x_test;

namespace {

// The libraries a run of the program with `args` and `env` loaded, one path per line, and its
// exit status.
std::string libraries_loaded(const std::vector<std::string>& args, std::vector<std::string> env, int* status) {
    env.push_back("LD_DEBUG=libs");
    env.push_back("LSAN_OPTIONS=detect_leaks=0");
    int err[2];
    if (pipe(err) != 0) return "";
    std::vector<std::string> command = {VELDINE_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    pid_t program = spawn(command, env, -1, err[1]);
    close(err[1]);
    std::string log = drain(err[0]);
    close(err[0]);
    *status = wait_until(program, Clock::now() + std::chrono::seconds(20));
    // The loader notes "calling init: PATH" for every library it starts.
    std::string paths;
    const std::string mark = "calling init: ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at)) {
        at += mark.size();
        paths += log.substr(at, log.find('\n', at) - at) + "\n";
    }
    return paths;
}

const char* const window_libraries[] = {"libSDL2", "libX11", "libxcb", "libwayland", "libGL", "libEGL", "veldine-window"};

}  // namespace

TEST(WindowModule, OnlyAWindowedRunLoadsSdl) {
    std::string dir = make_temp_dir();
    write_file(dir + "/two.txt", "wait 2\n");
    struct Case { const char* what; std::vector<std::string> args, env; bool window; };
    const Case cases[] = {
        {"headless", {"--headless", "--script", dir + "/two.txt"}, {}, false},
        {"window (SDL's dummy driver)", {"--script", dir + "/two.txt"}, {"SDL_VIDEODRIVER=dummy", "XDG_STATE_HOME=" + dir},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int status = -1;
        std::string loaded = libraries_loaded(c.args, c.env, &status);
        EXPECT_EQ(status, 0);
        ASSERT_NE(loaded.find("libc.so"), std::string::npos) << "no loader record:\n" << loaded;
        EXPECT_EQ(loaded.find("libSDL2") != std::string::npos, c.window) << loaded;
        EXPECT_EQ(loaded.find("veldine-window.so") != std::string::npos, c.window) << loaded;
        if (c.window) continue;
        for (const char* name : window_libraries) EXPECT_EQ(loaded.find(name), std::string::npos) << name;
    }
}

// Under Xvfb, which has no GPU to offer, the window shows its pixels without GL: no GL library is
// loaded at all, so no time and memory go into a GL context that would end in software anyway.
TEST(WindowModule, WithoutAGpuNoGlIsLoaded) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start("1280x1024x24")) << "Xvfb did not come up";
    std::string dir = make_temp_dir();
    write_file(dir + "/two.txt", "wait 2\n");
    int status = -1;
    std::string loaded = libraries_loaded({"--script", dir + "/two.txt"}, x_environment(server.display), &status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(loaded.find("libX11"), std::string::npos) << loaded;
    for (const char* name : {"libGL", "libEGL", "_dri.so", "libgallium"}) EXPECT_EQ(loaded.find(name), std::string::npos) << name;
}
