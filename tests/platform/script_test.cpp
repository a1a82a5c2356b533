#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/keys.h"
#include "platform/script.h"
#include "platform/services.h"
#include "support/e2e.h"
#include "support/script.h"

TEST(ScriptKeys, NamesCharactersAndCodes) {
    struct { const char* name; int code; } cases[] = {
        {"Esc", KEY_ESC}, {"Enter", KEY_ENTER}, {"Tab", KEY_TAB}, {"Shift+Tab", KEY_SHIFT_TAB},
        {"Space", KEY_SPACE}, {"Grave", KEY_GRAVE}, {"Tilde", KEY_TILDE}, {"Backspace", KEY_BACKSPACE},
        {"F1", KEY_F1}, {"F4", KEY_F4}, {"F5", KEY_F5}, {"F8", KEY_F8}, {"F10", KEY_F10},
        {"Alt+F1", KEY_ALT_F1}, {"Alt+F2", KEY_ALT_F2}, {"Alt+L", KEY_ALT_L}, {"Alt+S", KEY_ALT_S},
        {"Alt+X", KEY_ALT_X}, {"Ctrl+O", KEY_CTRL_O}, {"Ctrl+S", KEY_CTRL_S}, {"Ctrl+Y", KEY_CTRL_Y},
        {"Ctrl+Z", KEY_CTRL_Z}, {"Up", KEY_UP}, {"Down", KEY_DOWN}, {"Left", KEY_LEFT},
        {"Right", KEY_RIGHT}, {"Del", KEY_DEL}, {"Home", KEY_HOME}, {"End", KEY_END},
        {"PageUp", KEY_PAGE_UP}, {"PageDown", KEY_PAGE_DOWN}, {"a", 'a'}, {"5", '5'},
        // A code by number is that number, whatever key gives it.
        {"#322", 322}, {"#9", 9},
        {"#538", KEY_CTRL_SHIFT_Z}, {"Ctrl+N", KEY_CTRL_N},
        {"Bogus", -1}, {"#0", -1}, {"#539", -1}, {"#x", -1}, {"ab", -1},
    };
    for (auto& c : cases) EXPECT_EQ(script_key_code(c.name), c.code) << c.name;
}

TEST(ScriptParser, MalformedLinesNameTheLine) {
    struct { const char* text; const char* error; } cases[] = {
        {"wait 1\nfly 3\n", "t:2: unknown command 'fly'"},
        {"mouse 1\n", "t:1: mouse takes X and Y"},
        {"mouse a b\n", "t:1: mouse coordinates must be integers"},
        {"# note\n\ndown sideways\n", "t:3: unknown button 'sideways' (left, right, middle, shift)"},
        {"wait 0\n", "t:1: wait takes a frame count of at least 1"},
        {"wait\n", "t:1: wait takes a frame count of at least 1"},
        {"key Nope\n", "t:1: unknown key 'Nope'"},
        {"click left 5\n", "t:1: click takes a button and optionally X Y"},
        {"shot\n", "t:1: shot takes one file name"},
        {"state a b\n", "t:1: state takes one file name"},
        {"wheel\n", "t:1: wheel takes up or down"},
        {"wheel left\n", "t:1: wheel takes up or down"},
        {"text\n", "t:1: text takes a string"},
        {"  text \n", "t:1: text takes a string"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(script_load(c.text, "t", &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_TRUE(script_load("mouse 3 4 # trailing comment\nkey #322\nclick right 1 2\nclick middle\n"
                            "  up left\nkey a # comment\nstate x.json\nshot x.png\n  key #339\n\tkey #9 # tab\nkey b #5\n",
                            "t", &error))
        << error;
    script_reset();
}

// A malformed script stops the run before anything starts: status 2, one line on standard error.
TEST(ScriptParser, MalformedScriptStopsTheProgramWithStatusTwo) {
    RunResult r = run_binary({"--headless"}, "wait 2\nmouse 10\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "<stdin>:2: mouse takes X and Y\n");

    r = run_binary({"--bogus"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "veldine: unknown option '--bogus'\n");
}

// --help prints the options and every key the editor answers to, and starts nothing.
TEST(ScriptParser, HelpListsTheOptionsAndTheKeys) {
    RunResult r = run_binary({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* word : {"--headless", "--script FILE", "--scale N", "--fullscreen", "Esc, Alt+X",
                             "Tab, Shift+Tab", "arrow keys", "F1, F2, F3, F4", "Alt+F1, Alt+F2", "Del",
                             "Enter", "F7", "F6", "Shift+F6", "Alt+L", "Ctrl+O", "Alt+S", "Ctrl+S", "Backspace", "F8", "` or ~", "F10", "PICTURE", "in the file dialogs",
                             "mouse wheel", "PageUp, PageDown", "Home, End", "letters, digits", "keys in the map editor",
                             "Space", "Ctrl+Z, Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+Q", "F11", "loading: LOAD", "--resume", "--session-dir DIR", "--autosave N", "during COPY, end the copy"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    EXPECT_EQ(r.out.find("vga card no"), std::string::npos);
}

// Nothing reads the wheel yet, so the notches the script turned are all still there at the end.
TEST(ScriptRun, WheelLinesTurnTheWheel) {
    RunResult r = run_editor("wait 3\nwheel down\nwheel down\nwheel up\nwheel down\nwait 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mouse_wheel_take(), 2);
    EXPECT_EQ(mouse_wheel_take(), 0);
}

TEST(ScriptRun, TimelineOfFramesAndShutDownAtTheEnd) {
    std::string dir = make_temp_dir();
    RunResult r = run_binary({"--headless", "--script", dir + "/s.txt"}, "", "");
    EXPECT_EQ(r.status, 2);   // the script file does not exist yet
    write_file(dir + "/s.txt", "wait 10\nstate " + dir + "/a.json\nwait 5\nstate " + dir + "/b.json\n");
    r = run_binary({"--headless", "--script", dir + "/s.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vga card no : 0");
    std::string a = read_file(dir + "/a.json"), b = read_file(dir + "/b.json");
    auto frame_of = [](const std::string& s) { return std::stoi(s.substr(s.find("\"frame\": ") + 9)); };
    EXPECT_EQ(frame_of(b) - frame_of(a), 5);

    // An output file that cannot be written is reported, and the run ends with status 1.
    r = run_binary({"--headless"}, "wait 3\nshot /nonexistent/dir/x.png\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write screenshot"), std::string::npos);
    EXPECT_EQ(r.out, "vga card no : 0");
}

// An output to a FIFO that no one reads is an error line after a short wait, never a run that
// hangs (the wait for a reader is a second at most).
TEST(ScriptRun, AnOutputToAFifoWithoutAReaderFailsInsteadOfWaiting) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(mkfifo((dir + "/shot.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir + "/state.json").c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    RunResult r = run_binary({"--headless"}, "wait 3\nshot shot.png\nstate state.json\nwait 3\n", dir);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "veldine: cannot write screenshot '" + dir + "/shot.png'\nveldine: cannot write state '" + dir +
                         "/state.json'\n");
    EXPECT_EQ(r.out, "vga card no : 0");
}

// Relative output paths name files in the directory veldine started in, even after the file
// browser has entered a subdirectory (row 0 is "..", row 1 is SUB).
TEST(ScriptRun, RelativeOutputPathsStayInTheStartDirectory) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/SUB").c_str(), 0755), 0);
    RunResult r = run_binary({"--headless"},
                             "wait 5\nkey Alt+L\nwait 3\n" + click(dialog_row(1), 2) + click(DIALOG_ACTION, 3) +
                                 "key Esc\nwait 3\nshot out.png\nstate out.json\n",
                             dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/out.png").substr(1, 3), "PNG");
    std::string state = read_file(dir + "/out.json");
    EXPECT_NE(state.find("/SUB\""), std::string::npos) << state.substr(0, 600);
    EXPECT_EQ(access((dir + "/SUB/out.png").c_str(), F_OK), -1);
    EXPECT_EQ(access((dir + "/SUB/out.json").c_str(), F_OK), -1);
}

// The script's outputs are written as every file the editor writes: a file that is there is
// replaced whole by a new one (a second name of the old file keeps its bytes) and nothing is left
// beside it. A device takes the bytes as they come (and so does a FIFO, which the hostile-entry
// tests read).
TEST(ScriptRun, OutputsReplaceTheirFilesSafely) {
    std::string dir = make_temp_dir();
    for (std::string name : {"a.png", "a.json"}) {
        write_file(dir + "/" + name, "old");
        ASSERT_EQ(link((dir + "/" + name).c_str(), (dir + "/" + name + ".link").c_str()), 0);
    }
    RunResult r = run_binary({"--headless"}, "wait 3\nshot a.png\nstate a.json\nshot /dev/null\n", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/a.png").substr(1, 3), "PNG");
    EXPECT_EQ(read_file(dir + "/a.json").substr(0, 2), "{\n");
    EXPECT_EQ(read_file(dir + "/a.png.link"), "old");
    EXPECT_EQ(read_file(dir + "/a.json.link"), "old");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"a.json", "a.json.link", "a.png", "a.png.link"}));
}
