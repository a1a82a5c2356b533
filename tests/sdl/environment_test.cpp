// The program in the environments a desktop, a service or a script may give it: where the session
// goes with HOME and XDG_STATE_HOME set, missing or unset (a window run, on SDL's dummy driver),
// the arguments' errors told with no display at all, and a usage that cannot be written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "sdl/x_support.h"
#include "support/e2e.h"
#include "support/unprivileged.h"

using namespace x_test;

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

struct Ran {
    int status;
    std::string err;
};

// The program with `args` in the environment `env` (and no other variable), standard output to
// `out` (or /dev/null); `prefix` goes before it on the command line (setpriv).
Ran run(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* out = "/dev/null",
        const std::vector<std::string>& prefix = {}) {
    int err[2];
    if (pipe(err) != 0) return {-1, "pipe"};
    const int out_fd = open(out, O_WRONLY | O_CLOEXEC);
    std::vector<std::string> command = prefix;
    command.push_back(VELDINE_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    pid_t program = spawn(command, env, out_fd, err[1]);
    close(err[1]);
    if (out_fd >= 0) close(out_fd);
    std::string text = drain(err[0]);
    close(err[0]);
    return {wait_until(program, Clock::now() + std::chrono::seconds(30)), text};
}

// A window run on SDL's dummy driver, with a script of two frames: no display needed, and the
// session is placed as for any window.
std::vector<std::string> dummy_window(const std::string& script) { return {"--script", script}; }

// Where the session goes, by HOME and XDG_STATE_HOME (names under a fresh directory T, "-" for a
// variable left unset): the directories below the home, or below XDG_STATE_HOME where that does
// not lie below an existing home, are made; a missing one above them is never made, and the run
// then says in one line that no session can be kept and where it would have gone.
TEST(Environment, TheSessionGoesBelowAnExistingHomeOrNowhere) {
    struct Case {
        const char* what;
        const char* home;    // relative to T, or "-" for unset
        const char* state;   // relative to T, or "-" for unset
        const char* kept;    // where the session is kept, relative to T; "" for nowhere
        const char* root;    // the missing directory that the unkept line names
        const char* never;   // a directory that must not be made, relative to T
    };
    const Case cases[] = {
        {"an existing home", "home", "-", "home/.local/state/veldine", "", ""},
        {"a missing home", "gone/h", "-", "", "gone/h", "gone"},
        {"XDG_STATE_HOME below an existing home, missing", "home", "home/x/state", "home/x/state/veldine", "", ""},
        {"XDG_STATE_HOME elsewhere, existing", "home", "state", "state/veldine", "", ""},
        {"XDG_STATE_HOME elsewhere, missing", "home", "other/state", "", "other/state", "other"},
        {"XDG_STATE_HOME below a missing home", "gone/h", "gone/h/state", "", "gone/h/state", "gone"},
        {"an unset HOME with XDG_STATE_HOME, existing", "-", "state", "state/veldine", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string t = make_temp_dir();
        ASSERT_EQ(mkdir((t + "/home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((t + "/state").c_str(), 0700), 0);
        write_file(t + "/two.txt", "wait 2\n");
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0"};
        if (std::string(c.home) != "-") env.push_back("HOME=" + t + "/" + c.home);
        if (std::string(c.state) != "-") env.push_back("XDG_STATE_HOME=" + t + "/" + c.state);
        const Ran r = run(dummy_window(t + "/two.txt"), env);
        EXPECT_EQ(r.status, 0) << r.err;
        if (*c.kept) {
            EXPECT_EQ(r.err, "veldine: nothing changed, so no session was written to " + t + "/" + c.kept + "\n");
            EXPECT_TRUE(exists(t + "/" + c.kept + "/lock"));
        } else {
            const std::string would = std::string(c.state) != "-" ? t + "/" + c.state + "/veldine"
                                                                  : t + "/" + c.home + "/.local/state/veldine";
            EXPECT_EQ(r.err, "veldine: the session cannot be kept: " + t + "/" + c.root +
                                 " does not exist (it would go in " + would + ")\n");
        }
        if (*c.never) {
            EXPECT_FALSE(exists(t + "/" + c.never)) << c.never << " was made";
        }
    }
}

// With HOME unset the home is the password database's: as nobody (whose home is missing on most
// systems) the line names that home. Run as root only, by setpriv, so that no test can make
// anything in the home of the user running the tests.
TEST(Environment, AnUnsetHomeIsThePasswordDatabases) {
    if (geteuid() != 0 || !on_path("setpriv")) GTEST_SKIP() << "needs root and setpriv to run as nobody";
    const passwd* nobody = getpwuid(NOBODY);
    ASSERT_NE(nobody, nullptr);
    const std::string home = nobody->pw_dir;
    if (exists(home)) GTEST_SKIP() << "nobody's home " << home << " exists here";
    const std::string t = make_temp_dir();
    write_file(t + "/two.txt", "wait 2\n");
    chmod(t.c_str(), 0755);
    give_to_nobody(t + "/two.txt");
    const Ran r = run(dummy_window(t + "/two.txt"), {"SDL_VIDEODRIVER=dummy", "LSAN_OPTIONS=detect_leaks=0"},
                      "/dev/null", {"setpriv", "--reuid=" + std::to_string(NOBODY), "--regid=" + std::to_string(NOBODY),
                                    "--clear-groups"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "veldine: the session cannot be kept: " + home + " does not exist (it would go in " + home +
                         "/.local/state/veldine)\n");
    EXPECT_FALSE(exists(home));
}

// The arguments' errors are found before a display is looked for: with none, each says what is
// wrong with the arguments and ends with status 2, as it would in a desktop.
TEST(Environment, ArgumentErrorsAreToldWithoutADisplay) {
    const std::string t = make_temp_dir();
    write_file(t + "/a.png", "");
    write_file(t + "/bad.tmx", "<map>");
    struct Case { std::vector<std::string> args; std::string line; };
    const Case cases[] = {
        {{t + "/a.png", t + "/b.png"}, "veldine: one picture file at most ('" + t + "/b.png' is one too many)\n"},
        {{t + "/missing.png"}, "veldine: cannot load '" + t + "/missing.png': "},
        {{t + "/bad.tmx"}, "veldine: cannot load '" + t + "/bad.tmx': "},
        {{"--resume", t + "/a.png"}, "veldine: --resume and a picture to start with do not go together\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Ran r = run(c.args, {"HOME=" + t, "XDG_STATE_HOME=" + t});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, c.line.size()), c.line);
        EXPECT_EQ(r.err.find("display"), std::string::npos) << r.err;
    }
}

// --help, --version and --list-keys to an output that takes nothing (a full disk) fail, saying so.
TEST(Environment, AUsageThatCannotBeWrittenFails) {
    for (const char* option : {"--help", "--version", "-h", "-V", "--list-keys"}) {
        SCOPED_TRACE(option);
        const Ran full = run({option}, {}, "/dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "veldine: cannot write the usage: No space left on device\n");
        const Ran fine = run({option}, {});
        EXPECT_EQ(fine.status, 0);
        EXPECT_EQ(fine.err, "");
    }
}

}  // namespace
