/*
 * Runs programs as child processes for the window tests and talks to an X server both as a client
 * and through the xdotool program. Children start in spawn, each in a process group of its own,
 * and end in wait_until, which reaps them and kills the group at a deadline. Output comes back
 * over pipes, so the parent closes its copy of the write end before it reads, or the end of the
 * output would never show. The Xlib calls go through a short-lived XConnection, whose error
 * handler reports through one flag shared by the process.
 */
#include "sdl/x_support.h"

#include <dlfcn.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// Xlib's types and constants; its functions are looked up at run time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace x_test {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The last entry has no colon after it, so its end becomes the length of the list. For "/a:/b"
// start goes 0, 3, 6, and 6 is past the length 5, which ends the loop.
bool on_path(const std::string& program) {
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    for (size_t start = 0, end; start <= dirs.size(); start = end + 1) {
        end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::vector<std::string> x_environment(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        bool drop = false;
        // The "=" belongs to each name, so a variable that merely starts with DISPLAY is kept.
        for (const char* name : {"SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY=", "LSAN_OPTIONS="})
            drop = drop || std::strncmp(*e, name, std::strlen(name)) == 0;
        if (!drop) env.push_back(*e);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    env.push_back("LSAN_OPTIONS=detect_leaks=0");
    return env;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out, int err, int keep,
            const std::string& cwd) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // The group takes the child's pid as its id, which is what lets kill(-pid) reach the child's
    // own children too.
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(err >= 0 ? err : null, 2);
    // An inherited write end of some other pipe would keep that pipe's reader from seeing its end
    // while this child lives.
    for (int fd = 3; fd < 256; fd++)
        if (fd != keep) close(fd);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execvpe(argv[0], argv.data(), envp.data());
    // _exit leaves out the exit handlers and the stdio buffers that fork copied from the parent.
    // 127 means the program could not be run, 126 that the directory could not be entered.
    _exit(127);
}

// Gives the exit status, or 128 plus the signal number, so 137 for SIGKILL (9). A timeout and a
// failed waitpid both give -1.
int wait_until(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        Clock::time_point now = Clock::now();
        if (now >= deadline) break;
        // The last look is taken at the deadline itself, not a poll interval before or after it.
        std::this_thread::sleep_for(std::min<Clock::duration>(milliseconds(20), deadline - now));
    }
    kill(-pid, SIGKILL);
    // This wait can block because SIGKILL cannot be caught or ignored; it leaves no zombie behind.
    waitpid(pid, &status, 0);
    return -1;
}

std::string xdotool(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeout_s) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    pid_t pid = spawn(command, env, fds[1]);
    close(fds[1]);
    auto deadline = Clock::now() + seconds(timeout_s);
    std::string text;
    pollfd p{fds[0], POLLIN, 0};
    char buffer[256];
    // The 50 ms limit on poll brings the loop back to look at the deadline when the program stays
    // silent.
    while (Clock::now() < deadline && poll(&p, 1, 50) >= 0) {
        // A closed pipe may report POLLHUP without POLLIN; the read then returns 0 and ends the
        // loop.
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, n);
    }
    close(fds[0]);
    return wait_until(pid, deadline) == 0 ? text : "";
}

// Blocks until the last write end of the pipe is closed or a read fails.
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

// Xlib is loaded at run time: SDL's X11 driver needs it, so it is there wherever the window is.
// Xlib's own error handler would end this process on an error, such as a window already gone;
// while a connection is open here, errors are only noted.
namespace {

// At file scope because Xlib takes a plain function pointer as its handler, which cannot carry a
// capture.
bool x_error = false;

struct XConnection {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    Display* display = nullptr;
    using ErrorHandler = int (*)(Display*, XErrorEvent*);
    ErrorHandler previous = nullptr;

    template <typename F>
    F get(const char* name) const {
        return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }

    explicit XConnection(const std::string& name) {
        auto set_error_handler = get<ErrorHandler (*)(ErrorHandler)>("XSetErrorHandler");
        auto open_display = get<Display* (*)(const char*)>("XOpenDisplay");
        // Leaves display and previous null, so the destructor has at most the library to close.
        if (!set_error_handler || !open_display) return;
        x_error = false;
        previous = set_error_handler([](Display*, XErrorEvent*) {
            x_error = true;
            return 0;
        });
        display = open_display(name.c_str());
    }

    ~XConnection() {
        // The sync brings in errors still on their way while the noting handler is in place. The
        // library goes last, since the calls before it run code inside it.
        if (display) get<int (*)(Display*, int)>("XSync")(display, 0);
        if (display) get<int (*)(Display*)>("XCloseDisplay")(display);
        if (previous) get<ErrorHandler (*)(ErrorHandler)>("XSetErrorHandler")(previous);
        if (library) dlclose(library);
    }
};

}  // namespace

// Sends the message a window manager sends when the user clicks the close button, so the program
// can end in its own way.
bool close_request(const std::string& display, unsigned long window) {
    XConnection x(display);
    auto intern_atom = x.get<Atom (*)(Display*, const char*, int)>("XInternAtom");
    auto send_event = x.get<int (*)(Display*, Window, int, long, XEvent*)>("XSendEvent");
    auto sync = x.get<int (*)(Display*, int)>("XSync");
    if (!x.display || !intern_atom || !send_event || !sync) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = intern_atom(x.display, "WM_PROTOCOLS", 0);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(intern_atom(x.display, "WM_DELETE_WINDOW", 0));
    event.xclient.data.l[1] = CurrentTime;
    bool sent = send_event(x.display, window, 0, NoEventMask, &event) != 0;
    // XSendEvent returns before the server has looked at the window. The round trip makes an error
    // such as a bad window id arrive before x_error is read.
    sync(x.display, 0);
    return sent && !x_error;
}

// Pixels come row by row, so (col, row) is at row * w + col. The result is empty when the
// connection or the image fails.
std::vector<uint32_t> window_pixels(const std::string& display, unsigned long window, int x0, int y0, int w, int h) {
    XConnection x(display);
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    auto get_image = x.get<GetImage>("XGetImage");
    std::vector<uint32_t> colours;
    if (!x.display || !get_image) return colours;
    if (XImage* image = get_image(x.display, window, x0, y0, w, h, ~0ul, ZPixmap)) {
        // The image carries its own function pointers, so these two calls need no symbol lookup.
        for (int row = 0; row < h; row++)
            for (int col = 0; col < w; col++)
                colours.push_back((uint32_t)image->f.get_pixel(image, col, row) & 0xFFFFFF);
        image->f.destroy_image(image);
    }
    return colours;
}

bool Xvfb::start(const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // The descriptor keeps its number across fork, so the number in the arguments is valid in the
    // server as long as spawn is told to keep it open.
    pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                 "-noreset"},
                x_environment(""), -1, -1, fds[1]);
    close(fds[1]);
    // The server writes its display number once it takes clients.
    std::string number;
    auto deadline = Clock::now() + seconds(15);
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        // A server that dies early closes the pipe, and the read of 0 bytes ends the wait before
        // the deadline.
        if (read(fds[0], &c, 1) != 1) break;
        number += c;
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return false;
    char name[32];
    // atoi stops at the newline, so "99\n" becomes ":99".
    std::snprintf(name, sizeof name, ":%d", std::atoi(number.c_str()));
    display = name;
    return true;
}

// wait_until kills the server's group itself when SIGTERM has not ended it in 5 s.
Xvfb::~Xvfb() {
    // A failed fork leaves -1 here, and its negation would signal process 1.
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    wait_until(pid, Clock::now() + seconds(5));
}

}  // namespace x_test
