// A fault in a command ends only that command: a fault planted at one frame (--headless-fail=fault@N)
// inside an open screen, or in the idle loop, and then the editor going on as if the command had
// been closed, its session written at once beside the one before.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/editor_data.h"
#include "app/session.h"
#include "map/map_test_util.h"
#include "page/zoom_window_check.h"
#include "ui/cursor.h"

using namespace map_test;

namespace {

// The frames a script passes: its waits, two for each click. Start-up passes two before it.
int frames_of(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    int frames = 2;
    while (std::getline(in, line)) {
        if (line.rfind("wait ", 0) == 0) frames += std::stoi(line.substr(5));
        if (line.rfind("click ", 0) == 0) frames += 2;
    }
    return frames;
}

}  // namespace

TEST(Fault, APlantedFaultClosesItsScreenAndTheEditorGoesOn) {
    // The page loaded, a colour changed, and time for the autosave to keep it (generation 1).
    const std::string before = load_page + click(at(RGB_STEPS, 1, 8), 1) + "wait 80\n";
    // Afterwards the editor goes on: the pointer moves, a zoom level up.
    const std::string after = go(middle(PAGE_RECT), 2) + "key Tab\nwait 5\n" + go(at(200, 420), 3);
    struct Case {
        const char* command;   // as the message names it
        std::string open;      // the screen the fault comes in, opened
    };
    const Case cases[] = {
        // The map cursor carries a pattern, which goes with the map screen.
        {"map_editor", std::string(open_map) + click(page_square(2, 1)) + point_to(window_cell(1, 1))},
        {"file_browser", "key Alt+L\nwait 5\n"},
        {"main_loop", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string dir = page_dir();
        // The control run: the same work without the screen and the fault, as many frames long.
        ASSERT_EQ(run_editor_in(dir, before + wait(240 + frames_of(c.open) - 2) + after).status, 0);
        const Data control = data_now();
        const std::vector<uint8_t> control_screen = screen_copy();

        const std::string kept = make_temp_dir();
        const int fault = frames_of(before + c.open) + 5;
        const std::vector<std::string> args = {"--session-dir", kept, "--autosave", "1",
                                               "--headless-fail=fault@" + std::to_string(fault)};
        const std::string faulted = before + c.open + "wait 10\n" + go(at(200, 420), 10);

        // Shortly after the fault: FAULT on the top line, the editor's own screen back.
        RunResult r = run_editor_in(dir, faulted, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "veldine: FAULT in " + std::string(c.command) + ": planted fault at frame " +
                             std::to_string(fault) + "\nveldine: session kept in " + kept + "\n");
        EXPECT_TRUE(text_at(FILE_NAME_X, TOP_LINE_Y, "FAULT"));
        EXPECT_EQ(map_open, 0);
        EXPECT_TRUE(zoom_area_matches());
        // The autosave's generation and the fault's, written at once; nothing changed afterwards.
        EXPECT_EQ(session_writes, 2);
        EXPECT_EQ(names_in(kept), (std::vector<std::string>{"generation-1", "generation-2", "lock"}));

        // Two seconds on, and after more work, as if the screen had been closed.
        r = run_editor_in(dir, faulted + "wait 220\n" + after, args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Data now = data_now();
        EXPECT_TRUE(now == control) << "differs in" << differences(now, control);
        const std::vector<uint8_t> screen = screen_copy();
        int differ = 0, first = -1;
        for (size_t i = 0; i < screen.size(); i++)
            if (screen[i] != control_screen[i]) differ++, first = first < 0 ? int(i) : first;
        EXPECT_EQ(differ, 0) << "screen pixels differ from the control run's, the first at " << first % SHOWN_W
                             << "," << first / SHOWN_W;
    }
}

// A fault outside every command (here in the start-up's first frame, before the editor's loop)
// ends the run with its line and status 1, not an abort.
TEST(Fault, OneOutsideEveryCommandIsToldAndEndsTheRun) {
    RunResult r = run_binary({"--headless", "--headless-fail=fault@1"}, "wait 5\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "veldine: FAULT in the editor: planted fault at frame 1\n");
}
