// Smoke test of the real window: the program starts under a private Xvfb server, is driven with
// xdotool, and ends through its normal shut-down path. Every wait has a deadline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The environment of this process with `display` as DISPLAY (none when empty), without any
// Wayland display and without the dummy video driver CTest sets for the other tests.
std::vector<std::string> child_environment(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        bool drop = false;
        for (const char* name : {"SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY=", "LSAN_OPTIONS="})
            drop = drop || std::strncmp(*e, name, std::strlen(name)) == 0;
        if (!drop) env.push_back(*e);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    // Under the sanitizers: D-Bus and the GL driver SDL loads keep allocations past exit, which
    // are not the program's to free.
    env.push_back("LSAN_OPTIONS=detect_leaks=0");
    return env;
}

// Starts a child in its own process group. `out` (if >= 0) becomes its standard output and `err`
// its standard error; `keep` stays open in the child.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out = -1,
            int err = -1, int keep = -1) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(err >= 0 ? err : null, 2);
    for (int fd = 3; fd < 256; fd++)
        if (fd != keep) close(fd);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Waits for the child until the deadline; returns its exit status, or -1 (after killing it) when
// it did not end in time.
int wait_until(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    while (Clock::now() < deadline) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Runs a short helper command; returns what it printed, or "" when it failed or took too long.
std::string run_tool(const std::vector<std::string>& args, const std::vector<std::string>& env, int seconds) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t pid = spawn(args, env, fds[1]);
    close(fds[1]);
    std::string text;
    char buffer[256];
    auto deadline = Clock::now() + std::chrono::seconds(seconds);
    pollfd p{fds[0], POLLIN, 0};
    while (Clock::now() < deadline && poll(&p, 1, 50) >= 0) {
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, n);
    }
    close(fds[0]);
    return wait_until(pid, deadline) == 0 ? text : "";
}

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
}

// A private X server on a display number it picks itself, stopped when this goes out of scope.
struct Xvfb {
    pid_t pid = -1;
    std::string display;

    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                     "tcp", "-noreset"},
                    child_environment(""), -1, -1, fds[1]);
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        auto deadline = Clock::now() + std::chrono::seconds(15);
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return false;
        char name[32];
        std::snprintf(name, sizeof name, ":%d", std::atoi(number.c_str()));
        display = name;
        return true;
    }

    ~Xvfb() {
        if (pid <= 0) return;
        kill(-pid, SIGTERM);
        if (wait_until(pid, Clock::now() + std::chrono::seconds(5)) == -1) kill(-pid, SIGKILL);
    }
};

TEST(Xvfb, WindowOpensAndEscEndsTheProgram) {
    if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start()) << "Xvfb did not come up";
    auto env = child_environment(server.display);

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
        run_tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Veldine$"}, env, 15);
    window = window.substr(0, window.find('\n'));
    EXPECT_FALSE(window.empty()) << "no window named Veldine appeared";

    // Esc goes to the window with the input focus; without a window manager the test gives it.
    // It is sent again until the program ends, in case the first came before the window listened.
    int status = -1;
    while (!window.empty() && Clock::now() < deadline) {
        std::ifstream picture(shot, std::ios::binary);
        if (picture) {
            run_tool({"xdotool", "windowfocus", window}, env, 5);
            run_tool({"xdotool", "key", "Escape"}, env, 5);
        }
        pid_t r = waitpid(program, &status, WNOHANG);
        if (r == program) {
            status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            program = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (program > 0) status = wait_until(program, Clock::now());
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

// With no display to open, SDL would fall back to a driver that shows nothing; the program
// says so and ends instead of running unseen.
TEST(Xvfb, NoDisplayIsOneClearErrorLine) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    pid_t program = spawn({VELDINE_BINARY}, child_environment(""), -1, err[1]);
    close(err[1]);
    int status = wait_until(program, Clock::now() + std::chrono::seconds(20));
    std::string stderr_text = drain(err[0]);
    close(err[0]);
    EXPECT_EQ(status, 1);
    EXPECT_NE(stderr_text.find("veldine: no display found: set DISPLAY or run with --headless\n"), std::string::npos)
        << stderr_text;
}

}  // namespace
