// The document's console end to end: --target and Ctrl+E's strip set it, the title and the state
// dump name it, it is no undo step and no unsaved work, the session keeps it across --resume, and
// a map given at start names it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/session_store.h"
#include "doc/console.h"
#include "doc/pattern_map.h"
#include "files/browser_support.h"
#include "files/tmx.h"
#include "platform/services.h"

using namespace browser_test;

namespace {

const std::string START = "wait 10\n";
// Ctrl+E, one click on the strip's target, Esc.
const std::string NEXT_TARGET = keys("#5", 1, PACE) + click(at(EXPORT_TARGET, 4, 5), PACE) + keys("Esc", 1, PACE);
const std::string STROKE = "mouse 30 40\ndown left\nwait 2\nmouse 110 80\nwait 2\nup left\nwait 2\n";

// The run's "target" and its title, after `script`.
struct Seen {
    int status;
    std::string target, title;
};
Seen run(const std::string& dir, const std::string& script, const std::vector<std::string>& args) {
    // The dump goes to a new directory each time, so a run that writes none can't pass on an
    // earlier run's state.
    std::string state = make_temp_dir() + "/state.json";
    RunResult r = run_editor_in(dir, script + "state " + state + "\nwait 1\n", args);
    const nlohmann::json dump = nlohmann::json::parse(read_file(state), nullptr, false);
    // The parse was told not to throw: a missing or broken dump gives a value that is no object,
    // and the target reads "?", which fails the caller's comparison instead of ending the test
    // program.
    return {r.status, dump.is_object() && dump.contains("target") ? dump["target"].get<std::string>() : "?",
            window_title()};
}

// Each click on the strip moves one console on: from gba, two clicks pass snes and end at md; from
// pce, one wraps round to gba. The two Ctrl+Z cases put the stroke before and after the strip.
// Were the strip a step, the first would fall back to gba with the stroke still there, and the
// second would keep its "*".
TEST(Console, TheCommandLineAndTheStripSetItAndTheTitleNamesIt) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string script;
        const char *target, *title;
    } cases[] = {
        {"at first", {}, START, "gba", "NONAME.PCX - Veldine [GBA]"},
        {"--target, in any case", {"--target", "SNES"}, START, "snes", "NONAME.PCX - Veldine [SNES]"},
        {"the strip twice: no unsaved work", {}, START + NEXT_TARGET + NEXT_TARGET, "md", "NONAME.PCX - Veldine [MD]"},
        {"after --target, the strip round to the first", {"--target", "pce"}, START + NEXT_TARGET, "gba",
         "NONAME.PCX - Veldine [GBA]"},
        {"a stroke, the strip, Ctrl+Z: the stroke is undone, the console stays", {},
         START + STROKE + NEXT_TARGET + keys("#26", 1, PACE), "snes", "NONAME.PCX - Veldine [SNES]"},
        {"the strip, a stroke, Ctrl+Z", {}, START + NEXT_TARGET + STROKE + keys("#26", 1, PACE), "snes",
         "NONAME.PCX - Veldine [SNES]"},
        {"a stroke and the strip", {}, START + STROKE + NEXT_TARGET, "snes", "*NONAME.PCX - Veldine [SNES]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen = run(make_temp_dir(), c.script, c.args);
        EXPECT_EQ(seen.status, 0);
        EXPECT_EQ(seen.target, c.target);
        EXPECT_EQ(seen.title, c.title);
    }
    struct Refused {
        std::vector<std::string> args;
        const char* says;
    } refused[] = {
        {{"--target", "nes"}, "veldine: unknown target 'nes' (gba, snes, md, sms, gg or pce)\n"},
        {{"--target"}, "veldine: --target needs a console (one of --help's consoles)\n"},
        {{"--target="}, "veldine: --target needs a console (one of --help's consoles)\n"},
    };
    // A refused command line gives no state to look at, so this checks the exit status and the
    // exact message without run(). A missing value and an empty one must read the same.
    for (const Refused& c : refused) {
        RunResult r = run_editor(START, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.says);
    }
}

TEST(Console, TheSessionKeepsItAndAMapAtStartNamesIt) {
    const std::string kept = make_temp_dir() + "/session";
    // Asserted, not just expected, as the resumed runs below and the edited session all start from
    // what this run keeps.
    ASSERT_EQ(run(make_temp_dir(), START + NEXT_TARGET, {"--session-dir", kept}).target, "snes");
    EXPECT_EQ(run(make_temp_dir(), START, {"--resume", "--session-dir", kept}).target, "snes");
    // Reads the title left by the run just above, so it has to come before the next one.
    EXPECT_EQ(window_title(), "NONAME.PCX - Veldine [SNES]");
    EXPECT_EQ(run(make_temp_dir(), START, {"--resume", "--session-dir", kept, "--target", "md"}).target, "md");
    // A session kept before the console was: the first console.
    SessionFiles files;
    long number;
    int64_t written;
    ASSERT_TRUE(generation_newest(kept, &files, &number, &written));
    for (SessionFile& f : files)
        if (f.name == "session.txt") {
            // The kept session must still say snes here, although the last run resumed it with
            // --target md.
            size_t at = f.bytes.find("target snes\n");
            ASSERT_NE(at, std::string::npos) << f.bytes;
            // 12 is the length of "target snes" and its line end, so the whole line goes and its
            // neighbours stay as they were.
            f.bytes.erase(at, 12);
        }
    const std::string older = make_temp_dir();
    ASSERT_EQ(generation_write(older, files), nullptr);
    // The order matters: had this run's pce been kept in the session, the next run would resume
    // with it instead of falling back to gba.
    EXPECT_EQ(run(make_temp_dir(), START, {"--resume", "--session-dir", older, "--target", "pce"}).target, "pce");
    EXPECT_EQ(run(make_temp_dir(), START, {"--resume", "--session-dir", older}).target, "gba");

    // A map at start: its console, unless --target names one; a map without one leaves the first.
    const std::string dir = make_temp_dir();
    std::vector<uint16_t> cells(MAP_SIZE * MAP_SIZE, 0);
    cells[3] = 17;
    // Only this map is given a console. The runs below so tell the three sources apart: the map's
    // gg, --target's sms over that same map, and gba when neither names one.
    write_file(dir + "/GG.TMX", tmx_encode(cells.data(), "none.png", TMX_DATA_CSV, "gg"));
    write_file(dir + "/PLAIN.TMX", tmx_encode(cells.data(), "none.png"));
    EXPECT_EQ(run(dir, START, {"GG.TMX"}).target, "gg");
    EXPECT_EQ(run(dir, START, {"--target", "sms", "GG.TMX"}).target, "sms");
    EXPECT_EQ(run(dir, START, {"PLAIN.TMX"}).target, "gba");
}

}  // namespace
