// The session of a real window under a private Xvfb server: a window ended by SIGTERM or SIGHUP
// keeps it on its normal way out, one killed outright after an autosave has it kept all the same,
// and --resume gives the work back; two windows at once keep two sessions, and each comes back.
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

// A window editor started with `args` and a script, in `env`, and the pipes of its output.
struct Window {
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string marker;   // a state dump the script writes once its work is done

    bool start(const std::string& dir, const std::string& name, const std::string& work,
               const std::vector<std::string>& args, const std::vector<std::string>& env) {
        marker = dir + "/" + name + ".json";
        write_file(dir + "/" + name + ".txt", work + "state " + marker + "\nwait 1000000\n");
        int o[2], e[2];
        if (pipe(o) != 0 || pipe(e) != 0) return false;
        std::vector<std::string> all = {VELDINE_BINARY, "--script", dir + "/" + name + ".txt"};
        all.insert(all.end(), args.begin(), args.end());
        pid = spawn(all, env, o[1], e[1]);
        close(o[1]);
        close(e[1]);
        out = o[0];
        err = e[0];
        const auto deadline = Clock::now() + std::chrono::seconds(40);
        while (!exists(marker) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return exists(marker);
    }
    // Ends it by SIGTERM: its standard error.
    std::string stop() {
        kill(pid, SIGTERM);
        int status = wait_until(pid, Clock::now() + std::chrono::seconds(20));
        std::string text = drain(err);
        drain(out);
        close(out);
        close(err);
        return status == 0 ? text : "status " + std::to_string(status) + ": " + text;
    }
};

// The palette and the map of a state dump as `Data` holds them.
bool state_holds(const std::string& path, const Data& d) {
    const nlohmann::json state = nlohmann::json::parse(read_file(path), nullptr, false);
    if (!state.is_object()) return false;
    std::vector<uint8_t> colours;
    for (const auto& entry : state["palette"])
        for (const auto& c : entry) colours.push_back(c.get<uint8_t>());
    std::vector<uint16_t> map(d.map.size(), 0);
    for (const auto& cell : state["pattern_map"]) map[cell[0].get<int>() * MAP_SIZE + cell[1].get<int>()] = cell[2].get<uint16_t>();
    return colours == std::vector<uint8_t>(d.colours.begin(), d.colours.end()) &&
           map == std::vector<uint16_t>(d.map.begin(), d.map.end());
}

TEST(SessionXvfb, TwoWindowEditorsKeepTwoSessionsAndEachComesBack) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server;
    ASSERT_TRUE(server.start("1280x1024x24")) << "Xvfb did not come up";
    const std::string dir = make_temp_dir(), state = dir + "/state", base = state + "/veldine";
    ASSERT_EQ(mkdir(state.c_str(), 0700), 0);   // XDG_STATE_HOME outside the home is not made
    std::vector<std::string> env = x_environment(server.display);
    std::erase_if(env, [](const std::string& e) { return e.rfind("XDG_STATE_HOME=", 0) == 0; });
    env.push_back("XDG_STATE_HOME=" + state);

    const std::string work_a = "wait 10\n" + click(356, 340, 1) + open_map + click(page_square(1, 0)) +
                               click(window_cell(2, 2)) + "key Esc\nwait 3\n";
    const std::string work_b = "wait 10\n" + click(600, 455, 1) + open_map + click(page_square(3, 0)) +
                               click(window_cell(4, 4)) + "key Esc\nwait 3\n";
    ASSERT_EQ(run_editor(work_a).status, 0);
    const Data a = data_now();
    ASSERT_EQ(run_editor(work_b).status, 0);
    const Data b = data_now();

    Window first, second;
    ASSERT_TRUE(first.start(dir, "a", work_a, {}, env)) << "the first window did not get through its work";
    ASSERT_TRUE(second.start(dir, "b", work_b, {}, env)) << "the second window did not get through its work";
    EXPECT_EQ(first.stop(), "veldine: session kept in " + base + "\n");
    EXPECT_EQ(second.stop(), "veldine: session kept in " + base + "/2\n");

    // The second was kept last: the first --resume takes it, and while that one runs, the next
    // takes the first's.
    Window resumed_b, resumed_a;
    ASSERT_TRUE(resumed_b.start(dir, "rb", "wait 5\n", {"--resume"}, env));
    ASSERT_TRUE(resumed_a.start(dir, "ra", "wait 5\n", {"--resume"}, env));
    EXPECT_TRUE(state_holds(resumed_b.marker, b)) << "the second window's work did not come back";
    EXPECT_TRUE(state_holds(resumed_a.marker, a)) << "the first window's work did not come back";
    EXPECT_EQ(resumed_a.stop(), "veldine: resuming the session in " + base + "\nveldine: session kept in " + base + "\n");
    EXPECT_EQ(resumed_b.stop(),
              "veldine: resuming the session in " + base + "/2\nveldine: session kept in " + base + "/2\n");
}

}  // namespace
