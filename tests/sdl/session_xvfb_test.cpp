// The session of a real window under a private Xvfb server: a window ended by SIGTERM or SIGHUP
// keeps it on its normal way out, one killed outright after an autosave has it kept all the same,
// and --resume gives the work back; two windows at once keep two sessions, and each comes back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "app/editor_data.h"
#include "map/map_test_util.h"
#include "page/zoom_window_check.h"
#include "platform/image.h"
#include "platform/png.h"
#include "platform/text.h"
#include "sdl/x_support.h"
#include "support/e2e.h"
#include "ui/colors.h"
#include "ui/top_line.h"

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

// Two works on the page and the map for two window editors in turn, under a private Xvfb server
// and an XDG_STATE_HOME of their own (outside the home, so made here), with the data each leaves.
struct TwoWorks {
    Xvfb server;
    std::string dir, state, base;
    std::vector<std::string> env;
    std::string work_a = "wait 10\n" + click(356, 340, 1) + open_map + click(page_square(1, 0)) +
                         click(window_cell(2, 2)) + "key Esc\nwait 3\n";
    std::string work_b = "wait 10\n" + click(600, 455, 1) + open_map + click(page_square(3, 0)) +
                         click(window_cell(4, 4)) + "key Esc\nwait 3\n";
    Data a, b;
};

void two_works_set_up(TwoWorks* t) {
    ASSERT_TRUE(t->server.start("1280x1024x24")) << "Xvfb did not come up";
    t->dir = make_temp_dir(), t->state = t->dir + "/state", t->base = t->state + "/veldine";
    ASSERT_EQ(mkdir(t->state.c_str(), 0700), 0);
    t->env = x_environment(t->server.display);
    std::erase_if(t->env, [](const std::string& e) { return e.rfind("XDG_STATE_HOME=", 0) == 0; });
    t->env.push_back("XDG_STATE_HOME=" + t->state);
    ASSERT_EQ(run_editor(t->work_a).status, 0);
    t->a = data_now();
    ASSERT_EQ(run_editor(t->work_b).status, 0);
    t->b = data_now();
}

TEST(SessionXvfb, TwoWindowEditorsKeepTwoSessionsAndEachComesBack) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    TwoWorks t;
    ASSERT_NO_FATAL_FAILURE(two_works_set_up(&t));
    const std::string &dir = t.dir, &base = t.base, &work_a = t.work_a, &work_b = t.work_b;
    const std::vector<std::string>& env = t.env;
    const Data &a = t.a, &b = t.b;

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
    // Each lists the sessions holding unsaved work that were free when it started, then says which it took.
    const std::string said_a = resumed_a.stop(), said_b = resumed_b.stop();
    EXPECT_TRUE(said_a.ends_with("veldine: resuming the session in " + base + "\nveldine: session kept in " + base + "\n"))
        << said_a;
    EXPECT_TRUE(said_b.ends_with("veldine: resuming the session in " + base + "/2\nveldine: session kept in " + base + "/2\n"))
        << said_b;
}

// The top line's file name place in a screenshot shows `note` (padded to its 15 columns), as the
// glyph table draws it.
bool shot_shows_note(const std::string& shot_path, const std::string& note) {
    const std::string png = read_file(shot_path);
    Image shot;
    if (png_decode((const uint8_t*)png.data(), png.size(), 640, 480, &shot) || !shot.indexed) return false;
    const std::string text = note + std::string(FILE_NAME_COLUMNS - note.size(), ' ');
    const int sx = 660, sy = 400;   // off the screen, in the surface's spare columns
    draw_text(sx, sy, text.c_str(), UI_TEXT, UI_BACKGROUND);
    for (int dy = 0; dy < 16; dy++)
        for (int dx = 0; dx < 8 * (int)text.size(); dx++)
            if (shot.pixels[(TOP_LINE_Y + dy) * 640 + FILE_NAME_X + dx] != pixel(sx + dx, sy + dy)) return false;
    return true;
}

// A plain start never replaces unsaved work: the second window editor leaves the first one's
// session alone (saying so on standard error, with its file name and time, and WORK KEPT on the top
// line) and keeps its own in 2/; --resume lists both, the newest first, and takes the second's;
// --resume=1 brings the first work back.
TEST(SessionXvfb, APlainStartKeepsUnsavedWorkForResume) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    TwoWorks t;
    ASSERT_NO_FATAL_FAILURE(two_works_set_up(&t));
    const std::string &dir = t.dir, &base = t.base, &work_a = t.work_a, &work_b = t.work_b;
    const std::vector<std::string>& env = t.env;
    const Data &a = t.a, &b = t.b;

    Window first;
    ASSERT_TRUE(first.start(dir, "a", work_a, {}, env));
    EXPECT_EQ(first.stop(), "veldine: session kept in " + base + "\n");

    const std::string time = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";
    const std::string base_re = std::regex_replace(base, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
    Window second;
    ASSERT_TRUE(second.start(dir, "b", "wait 3\nshot " + dir + "/b.png\n" + work_b, {}, env));
    const std::string said = second.stop();
    EXPECT_TRUE(std::regex_match(said, std::regex("veldine: unsaved work is kept in session 1: NONAME[.]PCX, " + time +
                                                  ", in " + base_re + "; veldine --resume brings it back\n"
                                                  "veldine: session kept in " + base_re + "/2\n")))
        << said;
    EXPECT_TRUE(shot_shows_note(dir + "/b.png", "WORK KEPT"));

    Window newest;
    ASSERT_TRUE(newest.start(dir, "rb", "wait 5\n", {"--resume"}, env));
    EXPECT_TRUE(state_holds(newest.marker, b)) << "the second window's work did not come back";
    const std::string listed = newest.stop();
    EXPECT_TRUE(std::regex_match(
        listed, std::regex("veldine: sessions holding unsaved work, the newest first [(]--resume=N takes session N[)]:\n"
                           "veldine:   2: NONAME[.]PCX, " + time + ", in " + base_re + "/2\n"
                           "veldine:   1: NONAME[.]PCX, " + time + ", in " + base_re + "\n"
                           "veldine: resuming the session in " + base_re + "/2\n"
                           "veldine: session kept in " + base_re + "/2\n")))
        << listed;

    Window earlier;
    ASSERT_TRUE(earlier.start(dir, "ra", "wait 5\n", {"--resume=1"}, env));
    EXPECT_TRUE(state_holds(earlier.marker, a)) << "the first window's work did not come back";
    EXPECT_EQ(earlier.stop(), "veldine: resuming the session in " + base + "\nveldine: session kept in " + base + "\n");
}

}  // namespace
