#include "app/program.h"
#include "app/startup.h"
#include "platform/display.h"
#include "platform/headless_host.h"
#include "platform/start_values.h"
#include "support/e2e.h"
#include "ui/geometry.h"
#include "ui/icons.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

RunResult run_editor_in(const std::string& dir, const std::string& script, const std::vector<std::string>& args) {
    char saved[4096];
    // An empty `saved` records that the starting directory is unknown; the step back at the end is
    // then left out.
    if (!getcwd(saved, sizeof saved)) saved[0] = '\0';
    if (!dir.empty() && chdir(dir.c_str()) != 0) return {-1, "", "cannot enter " + dir};

    std::vector<std::string> words = {"veldine", "--headless"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    const ScriptText text = {script, "<test>"};
    char *out = nullptr, *err = nullptr;
    size_t out_len = 0, err_len = 0;
    console_out = open_memstream(&out, &out_len);
    FILE* err_stream = open_memstream(&err, &err_len);
    RunResult result{0, "", ""};
    result.status = program_run((int)argv.size(), argv.data(), err_stream, &text);
    // A memory stream's buffer and length are final only once it is flushed or closed, so both
    // streams are closed before the copies are made. The buffers are then this function's to free.
    std::fclose(console_out);
    std::fclose(err_stream);
    console_out = stdout;
    result.out.assign(out, out_len);
    result.err.assign(err, err_len);
    std::free(out);
    std::free(err);
    if (saved[0] && chdir(saved) != 0) result.err += "\ncannot return to " + std::string(saved);
    return result;
}

RunResult run_editor(const std::string& script, const std::vector<std::string>& args) {
    return run_editor_in("", script, args);
}

RunResult run_binary(const std::vector<std::string>& args, const std::string& input, const std::string& dir) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return {-1, "", "pipe failed"};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        std::vector<std::string> words = {VELDINE_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    if (input.empty()) close(in_pipe[1]);
    RunResult r{-1, "", ""};
    int open_fds = 2;
    bool in_open = !input.empty();
    const int deadline_ms = 120000;
    int waited = 0;
    while (open_fds > 0 && waited < deadline_ms) {
        pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_open ? in_pipe[1] : -1, POLLOUT, 0}};
        int n = poll(fds, 3, 100);
        if (n == 0) { waited += 100; continue; }
        for (int k = 0; k < 2; k++) {
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t got = read(fds[k].fd, buf, sizeof buf);
            if (got <= 0) {
                close(fds[k].fd);
                (k == 0 ? out_pipe[0] : err_pipe[0]) = -1;
                open_fds--;
            } else {
                (k == 0 ? r.out : r.err).append(buf, got);
            }
        }
        if (in_open && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(in_pipe[1], input.data() + written, input.size() - written);
            if (put > 0) written += put;
            if (put <= 0 || written == input.size()) {
                close(in_pipe[1]);
                in_open = false;
            }
        }
    }
    if (waited >= deadline_ms) kill(pid, SIGKILL);
    for (int fd : {out_pipe[0], err_pipe[0]}) if (fd >= 0) close(fd);
    if (in_open) close(in_pipe[1]);
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    r.peak_kb = usage.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Removes `name` in the folder `parent` and all below it, as far as it can. It goes by folder
// descriptors, so paths longer than the system's limit (the deep-folder cases) go too, and never
// follows a link. A test may have taken its own rights away from a folder (the refused-write
// cases), so each folder is given them back first.
static void tree_remove_at(int parent, const char* name) {
    struct stat st;
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(parent, name, 0);
        return;
    }
    fchmodat(parent, name, 0700, 0);
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr) {
        std::vector<std::string> inside;
        while (const dirent* e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) inside.push_back(e->d_name);
        for (const std::string& n : inside) tree_remove_at(dirfd(dir), n.c_str());
        closedir(dir);
    } else if (fd >= 0) {
        close(fd);
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

// The directories make_temp_dir made in this process, removed when it ends, so that a run of the
// suite leaves nothing in the temporary directory. Made on first use and never freed, so it is
// there for a static's start-up and still there when the removal runs at exit.
static std::vector<std::string>& made_dirs() {
    static auto* dirs = new std::vector<std::string>;
    return *dirs;
}
static pid_t made_dirs_owner = 0;

static void made_dirs_remove() {
    // A forked child that exits leaves its parent's directories alone.
    if (getpid() != made_dirs_owner) return;
    for (const std::string& dir : made_dirs()) tree_remove_at(AT_FDCWD, dir.c_str());
}

std::string make_temp_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/veldine-test-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    if (!made) return std::string();
    if (made_dirs_owner != getpid()) {
        made_dirs_owner = getpid();
        made_dirs().clear();
        std::atexit(made_dirs_remove);
    }
    made_dirs().push_back(made);
    return made;
}

// No test writes into the user's own state directory: a window run without --session-dir (the
// SDL and Xvfb tests, which start the program with this process's environment) keeps its session
// under a temporary directory instead.
static const bool state_home_is_temporary = [] {
    std::string dir = make_temp_dir();
    return !dir.empty() && setenv("XDG_STATE_HOME", dir.c_str(), 1) == 0;
}();

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the shell command `command` with its output kept in `dir`: "" when it ended with status 0,
// else "exit N: " and what it printed.
static std::string command_run(const std::string& dir, const std::string& command) {
    std::string out = dir + "/command.out";
    int status = std::system((command + " >" + out + " 2>&1").c_str());
    return status == 0 ? "" : "exit " + std::to_string(status) + ": " + read_file(out);
}

std::string python_run(const std::string& args) { return command_run(make_temp_dir(), "/usr/bin/python3 " + args); }

std::string tiled_run(const std::string& tool, const std::string& args) {
    std::string runtime = make_temp_dir();
    return command_run(runtime, "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + runtime + " /usr/bin/" + tool + " " + args);
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

uint8_t pixel(int x, int y) { return surface[y * SURFACE_W + x]; }
uint8_t page_pixel(int px, int py) { return pixel(page_x + px, page_y + py); }

// An icon's pixels start at offset 4 of its entry, row by row: column 3 of row 2 is at 4 + 2 * 16
// + 3 = 39.
bool icon_at(int x, int y, int n) {
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++)
            if (pixel(x + c, y + r) != icon_table[n][4 + r * 16 + c]) return false;
    return true;
}

void reset_all() {
    editor_reset();
    headless_host_select();
}
