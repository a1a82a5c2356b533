// The session of a real window under a private Xvfb server: a window ended by SIGTERM or SIGHUP
// keeps it on its normal way out, one killed outright after an autosave has it kept all the same,
// and --resume gives the work back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/editor_data.h"
#include "map/map_test_util.h"
#include "page/zoom_window_check.h"
#include "sdl/x_support.h"
#include "support/e2e.h"

namespace {

using namespace x_test;
using namespace map_test;

// Work on the page, the palette and the map, as a script; the window runs it as the headless host does.
const std::string WORK = "wait 10\n" + click(at(RGB_STEPS, 1, 8), 1) + click(at(GREYSCALE_BUTTON, 4, 7), 1) +
                         "mouse 30 40\ndown left\nwait 2\nmouse 150 120\nwait 2\nup left\nwait 2\n" + open_map +
                         click(page_square(1, 0)) + click(window_cell(2, 2)) + "key Esc\nwait 3\nmouse 200 420\nwait 3\n";

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(SessionXvfb, EndedOrKilledWindowGivesTheWorkBackOnResume) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start("1280x1024x24")) << "Xvfb did not come up";
    const auto env = x_environment(server.display);

    ASSERT_EQ(run_editor(WORK).status, 0);
    const Data work = data_now();

    struct Case { const char* name; int signal; };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGKILL after an autosave", SIGKILL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_temp_dir(), kept = dir + "/session", marker = dir + "/done.json";
        write_file(dir + "/script.txt", WORK + "state " + marker + "\nwait 1000000\n");
        int out[2], err[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(err), 0);
        pid_t program = spawn({VELDINE_BINARY, "--script", dir + "/script.txt", "--session-dir", kept, "--autosave", "1"},
                              env, out[1], err[1]);
        close(out[1]);
        close(err[1]);

        const auto deadline = Clock::now() + std::chrono::seconds(40);
        while (!exists(marker) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(exists(marker)) << "the script did not get through its work";
        // The work is done; at an interval of a second an autosave has kept it after this.
        if (c.signal == SIGKILL) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        kill(program, c.signal);
        int status = wait_until(program, deadline);
        std::string stdout_text = drain(out[0]), stderr_text = drain(err[0]);
        close(out[0]);
        close(err[0]);
        if (c.signal == SIGKILL) {
            EXPECT_EQ(status, 128 + SIGKILL);
        } else {
            EXPECT_EQ(status, 0) << stderr_text;
            EXPECT_EQ(stdout_text, "vga card no : 0");
            EXPECT_EQ(stderr_text, "veldine: session kept in " + kept + "\n");
        }

        RunResult r = run_editor("wait 5\nmouse 200 420\nwait 3\n", {"--resume", "--session-dir", kept});
        EXPECT_EQ(r.err, "veldine: session kept in " + kept + "\n");
        Data resumed = data_now();
        EXPECT_TRUE(resumed == work) << "differs in" << differences(resumed, work);
        EXPECT_TRUE(zoom_area_matches());
    }
}

}  // namespace
