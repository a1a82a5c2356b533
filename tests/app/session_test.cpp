// The session end to end through the headless host: kept at shut-down and between frames, read
// back by independent readers, resumed whole, and refused with one line when it is damaged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/editor_data.h"
#include "app/session_reading.h"
#include "app/session.h"
#include "app/session_store.h"
#include "map/map_test_util.h"
#include "page/zoom_window_check.h"
#include "platform/services.h"
#include "support/text_check.h"

using namespace map_test;

namespace {

// A directory name no session file could hold on one line unescaped.
const std::string ODD_DIR = "odd\\dir\nname";

// The test picture in a subdirectory with an odd name; the work below enters it from the browser.
std::string work_dir() {
    std::string dir = make_temp_dir();
    mkdir((dir + "/" + ODD_DIR).c_str(), 0700);
    write_file(dir + "/" + ODD_DIR + "/TILES.PCX", page_pcx());
    return dir;
}

// A session's worth of work: the browser enters the directory (row 1, after "..") and loads the
// picture, one RGB step, a pen stroke, and two map cells.
const std::string WORK = "wait 10\nkey Alt+L\nwait 5\nclick left 400 386\nwait 2\nclick left 510 374\nwait 5\n"
                         "click left 400 374\nwait 2\nclick left 510 374\nwait 5\n" +
                         click(at(RGB_STEPS, 1, 8), 1) + "mouse 30 40\ndown left\nwait 2\nmouse 110 80\nwait 2\nup left\nwait 2\n" +
                         open_map + click(page_square(2, 1)) + click(window_cell(0, 0)) + click(window_cell(3, 2)) +
                         "key Esc\nwait 3\nmouse 200 420\nwait 3\n";

std::vector<std::string> session_args(const std::string& dir) { return {"--session-dir", dir}; }

bool pillow_available() { return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0; }

// What read_session.py prints for a session holding `d` in its generation `number`.
std::string expected_reading(const Data& d, long number) {
    return "generation " + std::to_string(number) + "\n" + session_reading(d);
}

// The "cwd" of a state dump, as JSON reads it (the directory's name is plain ASCII).
std::string state_cwd(const std::string& path) {
    const nlohmann::json state = nlohmann::json::parse(read_file(path), nullptr, false);
    return state.is_object() && state.contains("cwd") ? state["cwd"].get<std::string>() : "?";
}

TEST(Session, KeptAtTheEndReadsBackAndResumesWhole) {
    const std::string dir = work_dir(), kept = make_temp_dir() + "/state/veldine";
    RunResult r = run_editor_in(dir, WORK, session_args(kept));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "vga card no : 0");
    EXPECT_EQ(r.err, "veldine: session kept in " + kept + "\n");
    const Data work = data_now();
    ASSERT_EQ(work.file.name, "TILES");
    ASSERT_NE(work.map[0], 0);
    EXPECT_EQ(session_writes, 1);

    if (pillow_available()) {
        std::string out = kept + "/../reading.txt";
        std::string cmd = "/usr/bin/python3 " VELDINE_SOURCE_DIR "/tests/app/read_session.py '" + kept + "' >" + out;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_TRUE(read_file(out) == expected_reading(work, 1)) << "Pillow and xml read something else";
    }

    // Resumed from elsewhere: the same data, the browser in the picture's directory, the zoom
    // window and the top line showing what came back.
    const std::string state = make_temp_dir() + "/state.json";
    r = run_editor_in(make_temp_dir(), "wait 5\nstate " + state + "\nmouse 200 420\nwait 3\n",
                      {"--resume", "--session-dir", kept});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "veldine: session kept in " + kept + "\n");
    Data resumed = data_now();
    EXPECT_TRUE(resumed == work) << "differs in" << differences(resumed, work);
    EXPECT_EQ(state_cwd(state), dir + "/" + ODD_DIR);
    EXPECT_TRUE(zoom_area_matches());
    EXPECT_TRUE(text_at(516, 0, "TILES"));
    EXPECT_EQ(session_writes, 0);   // nothing changed since it came back
}

// A run that did not resume copies the session it replaces into previous/, which resumes too; a
// run that changes nothing writes nothing.
TEST(Session, AFreshRunKeepsTheEarlierSessionInPrevious) {
    const std::string dir = work_dir(), kept = make_temp_dir();
    ASSERT_EQ(run_editor_in(dir, WORK, session_args(kept)).status, 0);
    const Data first = data_now();

    RunResult r = run_editor("wait 10\n", session_args(kept));
    EXPECT_EQ(r.err, "veldine: nothing changed, so no session was written to " + kept + "\n");
    EXPECT_EQ(session_writes, 0);

    ASSERT_EQ(run_editor("wait 10\n" + click(at(GREYSCALE_BUTTON, 4, 7), 1), session_args(kept)).status, 0);   // greyscale
    const Data second = data_now();
    ASSERT_FALSE(second == first);

    for (const auto& [from, want] : {std::pair{kept, second}, std::pair{kept + "/previous", first}}) {
        SCOPED_TRACE(from);
        r = run_editor("wait 5\n", {"--resume", "--session-dir", from});
        EXPECT_EQ(r.err, "veldine: session kept in " + from + "\n");
        Data resumed = data_now();
        EXPECT_TRUE(resumed == want) << "differs in" << differences(resumed, want);
    }
}

// A shut-down in the middle of a tool (a closed window, a signal) keeps the work as the tool's own
// end would leave it: what the tool draws over the page for the moment (the line tool's band, the
// frames, the pattern the map cursor carries) is not kept.
TEST(Session, KeptInTheMiddleOfAToolAsTheToolsEndLeavesIt) {
    const std::string dir = page_dir();
    const std::string loaded = std::string(load_page);
    struct Case { const char* name; std::string inside, end; };
    const Case cases[] = {
        {"line tool: a segment made, the next one following the cursor", loaded + "key Del\nwait 3\n" +
             click_page(10, 10) + "mouse 455 60\nwait 3\n" + click(455, 60, 1) + "mouse 560 200\nwait 3\n",
         "click right 560 200\nwait 3\n"},
        {"block copy: the frame where the next stamp would go", loaded + click_toolbar(10) + click_page(5, 5) +
             "mouse 420 45\nwait 3\n" + click(420, 45, 1) + "mouse 500 150\nwait 3\n",
         "click right 500 150\nwait 3\n"},
        {"map editor: a pattern carried over the page", loaded + open_map + click(page_square(2, 1)) + "wait 2\n" +
             point_to(page_square(5, 5)) + "wait 2\n",
         "key Esc\nwait 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run_editor_in(dir, c.inside + c.end).status, 0);
        const Data ended = data_now();
        const std::string kept = make_temp_dir();
        ASSERT_EQ(run_editor_in(dir, c.inside, session_args(kept)).status, 0);
        RunResult r = run_editor("wait 5\n", {"--resume", "--session-dir", kept});
        ASSERT_EQ(r.err, "veldine: session kept in " + kept + "\n");
        const Data resumed = data_now();
        EXPECT_TRUE(resumed == ended) << "differs in" << differences(resumed, ended);
    }
}

// The files of a session that keeps WORK, and in *fresh the editor as a run that resumes nothing
// starts.
void work_session(SessionFiles* files, Data* fresh) {
    const std::string good = make_temp_dir();
    ASSERT_EQ(run_editor_in(work_dir(), WORK, session_args(good)).status, 0);
    ASSERT_EQ(run_editor("wait 10\n").status, 0);
    *fresh = data_now();
    long number;
    int64_t written;
    ASSERT_TRUE(generation_newest(good, files, &number, &written));
}

// A missing or damaged session: one line, then the editor starts as usual and keeps nothing
// until something changes. The damaged generations are made by the session's own writer, so that
// they are whole and only their contents are wrong, or are whole generations changed afterwards
// (in this version's pack, or laid out as an earlier version did).
TEST(Session, DamagedOrMissingSessionIsOneLineAndAnUsualStart) {
    SessionFiles files;
    Data fresh;
    ASSERT_NO_FATAL_FAILURE(work_session(&files, &fresh));
    auto replaced = [&files](const std::string& name, const std::string* bytes) {
        SessionFiles out;
        for (const SessionFile& f : files)
            if (f.name != name) out.push_back(f);
            else if (bytes) out.push_back({name, *bytes});
        return out;
    };
    const std::string tmx = files[1].bytes;
    ASSERT_EQ(files[1].name, "map.tmx");
    // `after`: the damage done to a whole generation (the session's own, or, where it says so, an
    // earlier version's) once it is written.
    using After = void (*)(const std::string& gen, const SessionFiles& files);
    struct Case { const char* name; std::string file; std::string bytes; bool drop; const char* line; After after = nullptr; };
    const std::string long_names = "veldine session\nfile_name " + std::string(70000, 'A') + "\ndirectory /\n";
    const Case cases[] = {
        {"no session", "", "", false, "no session to resume in DIR"},
        {"names not a session", "session.txt", "hello\n", false, "the session in DIR is damaged (session.txt)"},
        {"names with a bad escape", "session.txt", "veldine session\nfile_name A\\x4\ndirectory /\n", false,
         "the session in DIR is damaged (session.txt)"},
        {"names over 64 KiB", "session.txt", long_names, false, "the session in DIR is damaged (session.txt)"},
        {"map not TMX", "map.tmx", "<map", false, "the session in DIR is damaged (map.tmx: NOT TMX)"},
        {"map cut in half", "map.tmx", tmx.substr(0, tmx.size() / 2), false, "the session in DIR is damaged (map.tmx: NOT TMX)"},
        {"no map", "map.tmx", "", true, "the session in DIR is damaged (map.tmx: missing)"},
        {"page not PNG", "page.png", "GIF89a", false, "the session in DIR is damaged (page.png: NOT PNG)"},
        {"page cut after it was written", "pack", "", false,
         "the session in DIR is damaged (page.png: missing or of another size)",
         [](const std::string& gen, const SessionFiles&) { pack_damage(gen, "page.png", true); }},
        {"a byte of the map changed after it was written", "pack", "", false,
         "the session in DIR is damaged (map.tmx: checksum)",
         [](const std::string& gen, const SessionFiles&) { pack_damage(gen, "map.tmx"); }},
        {"no pack, and no manifest", "pack", "", false, "the session in DIR is damaged (manifest)",
         [](const std::string& gen, const SessionFiles&) { unlink((gen + "/pack").c_str()); }},
        {"an earlier version's manifest that lists a file badly", "pack", "", false,
         "the session in DIR is damaged (manifest)",
         [](const std::string& gen, const SessionFiles&) {
             unlink((gen + "/pack").c_str());
             write_file(gen + "/manifest", "veldine session generation\nwritten 1\npage.png -5 \xff\xff\xff\xff\xff\xff\xff\xff\n");
         }},
        {"an earlier version's generation, a byte of its map changed after it was written", "pack", "", false,
         "the session in DIR is damaged (map.tmx: checksum)",
         [](const std::string& gen, const SessionFiles& whole) {
             unlink((gen + "/pack").c_str());
             generation_of_old_write(gen, whole);
             std::string map = read_file(gen + "/map.tmx");
             map[100] ^= 1;
             write_file(gen + "/map.tmx", map);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_temp_dir();
        if (!c.file.empty()) {
            ASSERT_EQ(generation_write(dir, c.after ? files : replaced(c.file, c.drop ? nullptr : &c.bytes)), nullptr);
        }
        if (c.after) c.after(dir + "/generation-1", files);
        RunResult r = run_editor("wait 10\n", {"--resume", "--session-dir", dir});
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "vga card no : 0");
        std::string line = c.line;
        line.replace(line.find("DIR"), 3, dir);
        EXPECT_EQ(r.err, "veldine: " + line + "; starting without it\n"
                         "veldine: nothing changed, so no session was written to " + dir + "\n");
        Data now = data_now();
        EXPECT_TRUE(now == fresh) << "differs in" << differences(now, fresh);
    }
}

// A session of a newer version than this program's, in its names or in its map, is not resumed,
// though the generation before it would read: it is said on one line and NEWER on the top line,
// and the session is left as it was, then copied into previous/ whole before this run keeps its
// own. A session names its version on the line after its header.
TEST(Session, ANewerSessionIsNotResumedAndIsKept) {
    SessionFiles files;
    Data fresh;
    ASSERT_NO_FATAL_FAILURE(work_session(&files, &fresh));
    long number;
    int64_t written;
    ASSERT_EQ(files[2].name, "session.txt");
    ASSERT_EQ(files[2].bytes.substr(0, 26), "veldine session\nversion 3\n");
    ASSERT_EQ(files[1].name, "map.tmx");
    const std::string tmx = files[1].bytes, format = "name=\"veldine-format\" type=\"int\" value=\"1\"";
    ASSERT_NE(tmx.find(format), std::string::npos);
    struct Case { const char* name; size_t file; std::string bytes; const char* why; };
    const Case cases[] = {
        {"names of version 4, with a key this version does not know", 2,
         "veldine session\nversion 4\nfile_name A\npalette_file B\ndirectory /\n",
         "session.txt: NEWER, version 4 where this veldine reads 3"},
        {"a map of format 3", 1, std::string(tmx).replace(tmx.find(format), format.size(), "name=\"veldine-format\" value=\"3\""),
         "map.tmx: NEWER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_temp_dir();
        SessionFiles newer = files;
        newer[c.file].bytes = c.bytes;
        ASSERT_EQ(generation_write(dir, files), nullptr);   // the one before it reads whole
        ASSERT_EQ(generation_write(dir, newer), nullptr);
        RunResult r = run_editor("wait 10\n", {"--resume", "--session-dir", dir});
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "veldine: the session in " + dir + " was kept by a newer veldine (" + c.why + "): not resumed; it goes to " +
                             dir + "/previous before this run keeps its own; starting without it\n"
                             "veldine: nothing changed, so no session was written to " + dir + "\n");
        EXPECT_TRUE(lines_shown({{"NEWER", 516, 0}}));
        Data now = data_now();
        EXPECT_TRUE(now == fresh) << "differs in" << differences(now, fresh);
        SessionFiles kept;
        ASSERT_TRUE(generation_newest(dir, &kept, &number, &written));
        EXPECT_EQ(number, 2);
        EXPECT_EQ(kept[c.file].bytes, c.bytes);
        // A run that keeps work of its own copies the newer session into previous/ first.
        r = run_editor("wait 10\nmouse 30 40\ndown left\nwait 2\nup left\nwait 2\n", {"--session-dir", dir});
        ASSERT_EQ(r.status, 0);
        ASSERT_TRUE(generation_newest(dir + "/previous", &kept, &number, &written));
        EXPECT_EQ(kept[c.file].bytes, c.bytes);
    }
}

// Between frames the session is kept only while something is not yet kept, at most once per
// --autosave interval; a plain headless run keeps none at all.
TEST(Session, AutosaveOnlyWithUnkeptWorkAndAtMostOncePerInterval) {
    std::string edits;
    for (int i = 0; i < 20; i++) edits += click(at(RGB_STEPS, 1, 8), 1) + "wait 20\n";   // 20 RGB steps, 5 s
    struct Case { const char* name; std::string script; int least, most; };
    const Case cases[] = {
        {"nothing changed in 5 s", "wait 300\n", 0, 0},
        {"one change, then 5 s", "wait 10\n" + click(at(RGB_STEPS, 1, 8), 1) + "wait 300\n", 1, 1},
        {"a change every third of a second for 5 s", "wait 10\n" + edits, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = session_args(make_temp_dir());
        args.insert(args.end(), {"--autosave", "1"});
        ASSERT_EQ(run_editor(c.script, args).status, 0);
        // The last of them is the one at the end, unless the autosave had kept everything already.
        EXPECT_GE(session_writes, c.least);
        EXPECT_LE(session_writes, c.most);
    }
    const char* state_home = std::getenv("XDG_STATE_HOME");
    ASSERT_TRUE(state_home);
    RunResult r = run_editor("wait 10\n" + click(at(RGB_STEPS, 1, 8), 1));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(session_dir.empty());
    struct stat st;
    EXPECT_NE(stat((std::string(state_home) + "/veldine").c_str(), &st), 0) << "a headless run kept a session";
}

// A session that cannot be written says why on its line; the editor still ends as usual.
TEST(Session, ASessionThatCannotBeWrittenSaysWhy) {
    const std::string file = make_temp_dir() + "/a-file";
    write_file(file, "in the way");
    RunResult r = run_editor("wait 10\n" + click(at(RGB_STEPS, 1, 8), 1), session_args(file + "/session"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vga card no : 0");
    EXPECT_EQ(r.err, "veldine: the session could not be kept in " + file + "/session (NOT FOLDER)\n");
}

// The session's options refuse what they cannot use, before anything starts.
TEST(Session, OptionsRefuseWhatTheyCannotUse) {
    const std::string picture = make_temp_dir() + "/P.PCX";
    write_file(picture, page_pcx());
    struct Case { std::vector<std::string> args; const char* error; };
    const Case cases[] = {
        {{"--autosave", "0"}, "--autosave needs a whole number of seconds from 1 to 3600"},
        {{"--autosave", "3601"}, "--autosave needs a whole number of seconds from 1 to 3600"},
        {{"--autosave", "5s"}, "--autosave needs a whole number of seconds from 1 to 3600"},
        {{"--session-dir"}, "--session-dir needs a directory"},
        {{"--session-dir", ""}, "--session-dir needs a directory"},
        {{"--resume", picture}, "--resume and a picture to start with do not go together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        RunResult r = run_editor("wait 2\n", c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("veldine: ") + c.error);
    }
}

}  // namespace

// The title's mark of work that no file holds comes back with the session: a stroke left unsaved
// is still marked after --resume, and stays marked when undone, as no file holds the state before
// it either; a stroke saved comes back unmarked. Neither resumed session is written again.
TEST(Session, ResumedWorkKeepsItsUnsavedMark) {
    struct Case {
        const char* name;
        std::string work, after_resume, title;
    };
    const std::string stroke = "wait 3\nmouse 30 40\ndown left\nwait 2\nmouse 110 80\nwait 2\nup left\nwait 2\n";
    const Case cases[] = {
        {"left unsaved", stroke, "wait 3\n", "*NONAME.PCX - Veldine [GBA]"},
        {"left unsaved, undone after resuming", stroke, "wait 3\nkey Ctrl+Z\nwait 3\n", "*NONAME.PCX - Veldine [GBA]"},
        {"a stroke still held as the run ends", "wait 3\nmouse 30 40\ndown left\nwait 2\nmouse 110 80\nwait 2\n", "wait 3\n",
         "*NONAME.PCX - Veldine [GBA]"},
        {"saved", stroke + "key Alt+S\nwait 3\nkey Enter\nwait 5\n", "wait 3\n", "NONAME.PCX - Veldine [GBA]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_temp_dir(), kept = dir + "/state";
        ASSERT_EQ(run_editor_in(dir, c.work, session_args(kept)).status, 0);
        RunResult r = run_editor_in(dir, c.after_resume, {"--resume", "--session-dir", kept});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(window_title(), c.title);
        EXPECT_EQ(session_writes, 0);
    }
}
