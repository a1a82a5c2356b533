// The save dialog (Alt+S) and Ctrl+S, end to end through the headless host, in temporary
// directories; what they write is read back by Pillow and loaded again through Ctrl+O and the
// command line.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/browser.h"
#include "files/browser_support.h"
#include "files/pcx_fixtures.h"
#include "files/save_dialog.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "platform/png_fixtures.h"
#include "support/e2e.h"
#include "support/unprivileged.h"
#include "ui/colors.h"
#include "ui/input.h"

namespace {

using namespace browser_test;

const std::string START = "wait 10\n";
const std::string SAVE_AS = "key Alt+S\nwait 3\n";
const std::string SAVE = LOAD;   // SAVE stands where LOAD does
const std::string CTRL_O = "key Ctrl+O\nwait 3\n";

// The name line emptied of a name of up to 20 characters, then `text` typed.
std::string retype(const std::string& text) {
    std::string s = keys("Backspace", 20);
    for (char c : text) s += keys(c == ' ' ? "Space" : std::string(1, c));
    return s;
}

// A small drawing: pixels of colour 15 and of colour 200, whose red was stepped up, painted
// through the zoom window at page pixels (0, 0), (7, 7), (5, 3) and (2, 6).
const std::string DRAW = START + click(28, 40) + click(308, 320) +
                         click(467, 327) + click(at(RGB_STEPS, 4, 8)) +   // colour 200, red + 1
                         click(228, 160) + click(108, 280);
std::string drawn_page() {
    std::string page(256 * 256, '\0');
    page[0] = page[7 * 256 + 7] = 15;
    page[3 * 256 + 5] = page[6 * 256 + 2] = static_cast<char>(200);
    return page;
}
// The cursor on the page, so a save shows that it is not written with the page.
const std::string ON_PAGE = "mouse 379 23\nwait 2\n";

// Whether Pillow reads `path` as `format`, a 256x256 P picture of `page` with all 256 entries of
// `pal` (0..63), each widened to 8 bits as (c << 2) | (c >> 4).
::testing::AssertionResult pillow_reads(const std::string& path, const std::string& format, const std::string& page,
                                        const std::string& pal) {
    std::string seen = pillow_dump(path);
    const std::string head = format + " P 256 256\n";
    if (seen.size() != head.size() + 256 * 256 + 768 || seen.compare(0, head.size(), head) != 0)
        return ::testing::AssertionFailure() << "Pillow sees " << seen.substr(0, seen.find('\n'));
    if (seen.compare(head.size(), page.size(), page) != 0) return ::testing::AssertionFailure() << "other pixels";
    for (int i = 0; i < 768; i++) {
        uint8_t c = static_cast<uint8_t>(pal[i]), want = static_cast<uint8_t>((c << 2) | (c >> 4));
        if (static_cast<uint8_t>(seen[head.size() + page.size() + i]) != want)
            return ::testing::AssertionFailure() << "palette byte " << i;
    }
    return ::testing::AssertionSuccess();
}

std::string palette_now() { return std::string(reinterpret_cast<const char*>(palette), 768); }

}  // namespace

// The dialog in the load dialog's place: SAVE and CANCEL where LOAD and CANCEL are, the pictures
// of both kinds and the directories listed, the name line in place of the type caption; CANCEL
// and Esc give back the screen and leave everything as it was.
TEST(SaveDialog, OpensInTheLoadDialogsPlaceAndCancelsLeavingAllAsItWas) {
    std::string dir = make_dir({"b.png", "A.PCX", "x.txt", "SUB/"});
    RunResult before = run_editor_in(dir, START + AWAY);
    ASSERT_EQ(before.status, 0) << before.err;
    std::vector<uint8_t> screen(surface, surface + sizeof surface);

    RunResult r = run_editor_in(dir, START + SAVE_AS + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"A.PCX", "b.png", "..", "SUB"}));
    EXPECT_TRUE(list_shows({"A.PCX", "b.png", "..", "SUB"}));
    EXPECT_TRUE(shows_text(500, 370, 16, "SAVE"));
    EXPECT_TRUE(shows_text(500, 390, 16, "CANCEL"));
    EXPECT_TRUE(icon_at(560, 370, 19) && icon_at(560, 390, 20));
    // The name it opens with is selected: on green.
    draw_text(660, 400, "NONAME.PCX", UI_TEXT, UI_GREEN);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 80; x++) ASSERT_EQ(pixel(500 + x, 430 + y), pixel(660 + x, 400 + y)) << x << ", " << y;

    // Esc, then Tab: the main loop goes on and sees only the Tab.
    for (const std::string& close : {CANCEL, keys("Esc")}) {
        r = run_editor_in(dir, START + SAVE_AS + retype("other") + close + "key Tab\nwait 3\nkey Shift+Tab\nwait 3\n" + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(file_name, "NONAME");
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"A.PCX", "SUB", "b.png", "x.txt"}));
        EXPECT_NE(r.out.find("vga card no"), std::string::npos);
        for (int y = 0; y < SHOWN_H; y++)
            for (int x = 0; x < SHOWN_W; x++) {
                if (x >= 373 && x <= 632 && y >= 18 && y <= 277) continue;   // the ants move on
                ASSERT_EQ(pixel(x, y), screen[y * SURFACE_W + x]) << x << ", " << y;
            }
    }
}

// What typing does to the name line, which shows the end of a long name; the grave accent stays
// the grid-step key, and letters do not move the list. The name the dialog opens with is
// selected: the first character typed replaces it, Backspace or a click on it keeps it. Typed
// text is the window system's (a script's `text`): any character but the controls, ` and ~.
TEST(SaveDialog, TypingEditsTheNameLine) {
    const std::string hangul = "\xED\x95\x9C\xEA\xB8\x80.PCX";   // 한글.PCX
    std::string dir = make_dir({hangul, "SUB/"});
    const std::string name_click = click(540, 437, 2);
    struct Case { std::string input, name, shown; int16_t snap; bool selected = false; };
    const Case cases[] = {
        {"", "NONAME.PCX", "NONAME.PCX", 1, true},
        {keys("T") + keys("I") + keys("L") + keys("E"), "TILE", "TILE      ", 1},
        {name_click + keys("T"), "NONAME.PCXT", "ONAME.PCXT", 1},
        {keys("Backspace") + keys("T"), "NONAME.PCT", "NONAME.PCT", 1},
        {"text caf\xC3\xA9 `~\t\xC2\x85#1\nwait 2\n", "caf\xC3\xA9 #1", "caf\x80\xC3\xA9 #1    ", 1},
        {"text \xE4\xB8\xAD\xE6\x96\x87.png\nwait 2\n", "\xE4\xB8\xAD\xE6\x96\x87.png",
         "\x80\xE4\xB8\xAD\x80\xE6\x96\x87.png  ", 1},
        {keys("Backspace", 4), "NONAME", "NONAME    ", 1},
        {keys("Backspace", 12), "", "          ", 1},
        {retype("a b.png"), "a b.png", "a b.png   ", 1},
        {retype("abcdefghijklmnop"), "abcdefghijklmnop", "ghijklmnop", 1},
        {retype("x") + keys("x", 70), std::string(64, 'x'), std::string(10, 'x'), 1},
        {retype("ab") + keys("Grave") + keys("c"), "abc", "abc       ", 8},
        {retype("ab") + keys("Tilde") + keys("Tilde"), "ab", "ab        ", 16},
        // A name from the list, and Backspace takes off a whole syllable.
        {row(0), hangul, "\xD0\x65\x8B\x69.PCX  ", 1},
        {row(0) + keys("Backspace", 5), "\xED\x95\x9C", "\xD0\x65        ", 1},
        // A directory's name is not a name to save under.
        {row(2), "NONAME.PCX", "NONAME.PCX", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        RunResult r = run_editor_in(dir, START + SAVE_AS + c.input + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(save_name, c.name);
        EXPECT_EQ(snap_step, c.snap);
        EXPECT_EQ(list_top, 0);
        draw_text(660, 400, c.shown.c_str(), UI_TEXT, c.selected ? UI_GREEN : UI_BLACK);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 80; x++) ASSERT_EQ(pixel(500 + x, 430 + y), pixel(660 + x, 400 + y)) << x << ", " << y;
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"SUB", hangul}));
    }
}

// Draw, save under a typed name, start again: the file holds the page without the cursor or the
// view frame and every palette entry, Pillow reads it so, and it loads back through Ctrl+O and
// the command line as the same page and user colours.
TEST(SaveDialog, SavedPicturesRoundTripAsPcxOrPng) {
    REQUIRE_PCX_FIXTURES();
    struct Case { std::string typed, file, format, name; bool listed; };
    const Case cases[] = {
        {"round", "round.PCX", "PCX", "round", true},
        {"pic.png", "pic.png", "PNG", "pic", true},
        {"Mixed.Png", "Mixed.Png", "PNG", "Mixed", true},
        {"odd.bmp", "odd.bmp", "PCX", "odd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string dir = make_temp_dir();
        RunResult r = run_editor_in(dir, DRAW + SAVE_AS + retype(c.typed) + ON_PAGE + keys("Enter") + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(file_name, c.name);
        EXPECT_TRUE(shows_text(516, 0, 16, c.name));
        ASSERT_EQ(names_in(dir), std::vector<std::string>{c.file}) << "one file, no temporary one";
        const std::string pal = palette_now();
        ASSERT_NE(pal[600], 16) << "the red of colour 200 was stepped up";
        EXPECT_TRUE(pillow_reads(dir + "/" + c.file, c.format, drawn_page(), pal));

        // The command line, then Ctrl+O where it lists the file.
        for (bool command_line : {true, false}) {
            if (!command_line && !c.listed) continue;
            SCOPED_TRACE(command_line ? "command line" : "Ctrl+O");
            r = command_line ? run_editor_in(dir, START + AWAY, {c.file})
                             : run_editor_in(dir, START + CTRL_O + row(0) + LOAD + AWAY);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(file_name, c.name);
            EXPECT_EQ(page_difference(drawn_page()), "");
            EXPECT_EQ(palette_now(), pal);
        }
    }
}

// A name that is taken: the first SAVE asks "REPLACE?" and writes nothing; only a second SAVE,
// with the question still shown, replaces the file. A name without an extension is given ".PCX".
TEST(SaveDialog, ReplacesAFileOnlyOnTheSecondSave) {
    struct Case { std::string input; bool replaced; };
    const Case cases[] = {
        {row(0) + SAVE, false},
        {row(0) + SAVE + SAVE, true},
        {retype("OLD") + keys("Enter"), false},   // OLD.PCX: the name asked about
        {retype("OLD") + keys("Enter") + keys("Enter"), true},
        {row(0) + SAVE + keys("x") + keys("Backspace") + SAVE, false},   // the name changed between
        {row(0) + SAVE + row(0) + SAVE, false},                        // the question was cleared
        {row(0) + SAVE + "wheel down\nwait 1\n" + SAVE, true},
        {row(0) + SAVE + keys("Esc"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string dir = make_temp_dir();
        write_file(dir + "/OLD.PCX", "old");
        RunResult r = run_editor_in(dir, DRAW + SAVE_AS + c.input + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"OLD.PCX"});
        if (c.replaced) {
            EXPECT_FALSE(dialog_open());
            EXPECT_EQ(file_name, "OLD");
            EXPECT_TRUE(pillow_reads(dir + "/OLD.PCX", "PCX", drawn_page(), palette_now()));
        } else {
            EXPECT_EQ(read_file(dir + "/OLD.PCX"), "old");
            EXPECT_EQ(file_name, "NONAME");
            // Asked again each time, until Esc closes the dialog.
            EXPECT_EQ(dialog_open(), c.input.find("Esc") == std::string::npos);
            if (dialog_open()) {
                EXPECT_TRUE(reason_band_shows("REPLACE?"));
            }
            EXPECT_EQ(save_name, "OLD.PCX");
        }
    }
}

// Names the dialog does not write, and a name that is a directory: the dialog stays open and says
// why, and nothing is written, left behind or changed.
TEST(SaveDialog, RefusedNamesWriteNothing) {
    struct Case { std::string input, reason; };
    const Case cases[] = {
        {keys("Backspace", 12) + SAVE, "BAD NAME"},
        {retype(".") + SAVE, "BAD NAME"},
        {retype("..") + SAVE, "BAD NAME"},
        {retype("SUB/x.pcx") + SAVE, "BAD NAME"},
        {retype("/x.pcx") + keys("Enter"), "BAD NAME"},
        {retype("DIR.PCX") + SAVE, "ERROR"},
        {retype("DIR.PCX") + SAVE + SAVE, "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string dir = make_dir({"SUB/", "DIR.PCX/"});
        RunResult r = run_editor_in(dir, DRAW + SAVE_AS + c.input + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(dialog_open());
        EXPECT_TRUE(reason_band_shows(c.reason));
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"DIR.PCX", "SUB"}));
        EXPECT_TRUE(names_in(dir + "/SUB").empty() && names_in(dir + "/DIR.PCX").empty());
        EXPECT_EQ(file_name, "NONAME");
        EXPECT_EQ(page_difference(drawn_page()), "");
    }
}

// What goes wrong when the editor saves into `dir`, which it may not write (see below); "" when
// nothing does.
std::string denied_save_faults(const std::string& dir) {
    std::string faults;
    auto expect = [&faults](bool ok, const std::string& what) {
        if (!ok) faults += what + "; ";
    };
    // Save as into the directory, then Ctrl+S over the file there that it may not write.
    for (const std::string& input : {SAVE_AS + retype("new") + SAVE, std::string(keys("Ctrl+S"))}) {
        RunResult r = run_editor_in(dir, DRAW + input + AWAY, input == keys("Ctrl+S") ? std::vector<std::string>{"MINE.PCX"}
                                                                                         : std::vector<std::string>{});
        expect(r.status == 0, "status " + std::to_string(r.status) + " " + r.err);
        expect(dialog_open(), input + ": the dialog is not open");
        expect(reason_band_shows("DENIED"), input + ": the band does not say DENIED");
        expect(names_in(dir) == std::vector<std::string>{"MINE.PCX"}, input + ": a file was left");
        expect(file_name == (input == keys("Ctrl+S") ? "MINE" : "NONAME"), input + ": file_name is " + file_name);
    }
    return faults;
}

// A directory the user may not write: Save as and Ctrl+S say "DENIED" in the open dialog, and
// nothing is written or left behind.
TEST(SaveDialog, ADirectoryThatCannotBeWrittenIsDenied) {
    REQUIRE_PCX_FIXTURES();
    std::string dir = make_temp_dir();
    const std::string mine = as_written_here(read_file(pcx_fixture_dir() + "/P64X64.PCX"));
    write_file(dir + "/MINE.PCX", mine);
    give_to_nobody(dir);
    give_to_nobody(dir + "/MINE.PCX");
    ASSERT_EQ(chmod((dir + "/MINE.PCX").c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    std::string faults = unprivileged([&dir] { return denied_save_faults(dir); });
    chmod(dir.c_str(), 0755);
    if (faults == "!") GTEST_SKIP() << "running as root, and cannot become an unprivileged user";
    EXPECT_EQ(faults, "");
    EXPECT_EQ(read_file(dir + "/MINE.PCX"), mine);
}

// SAVE on a selected directory enters it, keeping the name; the wheel and the paging keys move the
// list, and letters go to the name (replacing the selected one), not to the list.
TEST(SaveDialog, EntersDirectoriesAndScrollsLikeTheLoadDialog) {
    std::vector<std::string> names = {"SUB/"};
    for (int i = 0; i < 20; i++) names.push_back("P" + std::to_string(10 + i) + ".PCX");
    std::string dir = make_dir(names);
    RunResult r = run_editor_in(dir, START + SAVE_AS + "wheel down\nwait 1\n" + keys("PageDown") + keys("b"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(list_top, 9);
    EXPECT_EQ(list_sel, NO_SELECTION);
    EXPECT_EQ(save_name, "b");
    EXPECT_TRUE(list_shows({"P19.PCX", "P20.PCX", "P21.PCX", "P22.PCX", "P23.PCX", "P24.PCX"}));

    // Entries 20 and 21 are ".." and SUB, shown last in rows 4 and 5.
    r = run_editor_in(dir, START + SAVE_AS + keys("End") + row(5) + SAVE + SAVE + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(names_in(dir + "/SUB"), std::vector<std::string>{"NONAME.PCX"});
    EXPECT_EQ(file_name, "NONAME");
}

// Ctrl+S writes over the page's file without asking and says so for two seconds; with no file
// yet, or one the page does not hold exactly (smaller or larger than the page, colours reduced,
// colours of 8 bits or UI colours of its own), it opens Save as instead.
TEST(SaveDialog, CtrlSWritesOverThePagesFileOrAsks) {
    REQUIRE_PCX_FIXTURES();
    REQUIRE_PNG_FIXTURES();
    std::string dir = make_temp_dir();
    write_file(dir + "/HERE.PCX", as_written_here(read_file(pcx_fixture_dir() + "/P256.PCX")));
    for (const char* name : {"P64X64.PCX", "P256.PCX", "P320X200.PCX"})
        write_file(dir + "/" + name, read_file(pcx_fixture_dir() + "/" + name));
    write_file(dir + "/colours300.png", read_file(png_fixture_dir() + "/colours300.png"));

    // No file yet: Save as.
    RunResult r = run_editor_in(dir, DRAW + keys("Ctrl+S") + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(save_name, "NONAME.PCX");

    // Saved as, drawn on, saved again: the second save asks nothing.
    r = run_editor_in(dir, START + SAVE_AS + retype("mine.png") + SAVE + DRAW + keys("Ctrl+S") + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_TRUE(shows_text(516, 0, 16, "SAVED          "));
    EXPECT_TRUE(pillow_reads(dir + "/mine.png", "PNG", drawn_page(), palette_now()));
    // Two seconds later the name is back (mine.png is there now: SAVE twice).
    r = run_editor_in(dir, START + SAVE_AS + retype("mine.png") + SAVE + SAVE + DRAW + keys("Ctrl+S") + AWAY + "wait 120\n");
    EXPECT_FALSE(dialog_open());
    EXPECT_TRUE(shows_text(516, 0, 16, "mine           "));

    // A picture the page holds exactly, drawn on: written over in its own format.
    r = run_editor_in(dir, DRAW + keys("Ctrl+S") + AWAY, {"HERE.PCX"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    std::string page = read_file(pcx_fixture_dir() + "/P256.page");
    for (int i : {0, 7 * 256 + 7, 3 * 256 + 5, 6 * 256 + 2}) page[i] = drawn_page()[i];
    EXPECT_TRUE(pillow_reads(dir + "/HERE.PCX", "PCX", page, palette_now()));

    // Not held exactly: Save as, and the file stays as it was.
    for (const char* file : {"P64X64.PCX", "P256.PCX", "P320X200.PCX", "colours300.png"}) {
        SCOPED_TRACE(file);
        std::string before = read_file(dir + "/" + file);
        r = run_editor_in(dir, DRAW + keys("Ctrl+S") + AWAY, {file});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(save_name, file);
        EXPECT_EQ(read_file(dir + "/" + file), before);
        // Saved over through the dialog, the page is the file's whole content: Ctrl+S then writes.
        r = run_editor_in(dir, DRAW + keys("Ctrl+S") + SAVE + SAVE + keys("Ctrl+S") + AWAY, {file});
        EXPECT_FALSE(dialog_open());
        EXPECT_TRUE(shows_text(516, 0, 16, "SAVED"));
    }
}

// Undo and the page's file: taking back a load takes back the file Ctrl+S writes to, and a save
// is no step, so Ctrl+Z after it takes back drawing.
TEST(SaveDialog, UndoKeepsThePagesFileInStep) {
    REQUIRE_PCX_FIXTURES();
    std::string dir = make_temp_dir();
    write_file(dir + "/P64X64.PCX", as_written_here(read_file(pcx_fixture_dir() + "/P64X64.PCX")));
    const std::string before = read_file(dir + "/P64X64.PCX");

    // Loaded, taken back, Ctrl+S: the page is no longer the file's, so Save as opens.
    RunResult r = run_editor_in(dir, START + CTRL_O + row(0) + LOAD + keys("Ctrl+Z") + keys("Ctrl+S") + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(save_name, "NONAME.PCX");
    EXPECT_EQ(read_file(dir + "/P64X64.PCX"), before);
    // Made again, it is.
    r = run_editor_in(dir, START + CTRL_O + row(0) + LOAD + keys("Ctrl+Z") + keys("Ctrl+Y") + keys("Ctrl+S") + AWAY);
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(file_name, "P64X64");

    // Drawn, saved, Ctrl+Z: the drawing goes, the name stays.
    r = run_editor_in(dir, DRAW + SAVE_AS + retype("after") + SAVE + keys("Ctrl+Z") + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_name, "after");
    EXPECT_NE(page_difference(drawn_page()), "");
}

// Another writer: Ctrl+S decides on what the file holds, by size and CRC-32 against what this
// editor last read or wrote there (kept by the session too). A file another editor saved, or one
// rewritten at the same size with the same time, makes Ctrl+S open Save as saying CHANGED; the
// first SAVE then asks REPLACE?, and only the second writes.
TEST(SaveDialog, CtrlSNoticesAnotherWriter) {
    REQUIRE_PCX_FIXTURES();
    std::string page = read_file(pcx_fixture_dir() + "/P256.page");
    for (int i : {0, 7 * 256 + 7, 3 * 256 + 5, 6 * 256 + 2}) page[i] = drawn_page()[i];
    const std::string mine = as_written_here(read_file(pcx_fixture_dir() + "/P256.PCX"));
    // Each rewrite of MINE.PCX between the first editor's run and its resumed Ctrl+S.
    struct Case {
        const char* what;
        void (*rewrite)(const std::string& dir);
    };
    const Case cases[] = {
        {"nobody", nullptr},
        {"a second editor's Ctrl+S",
         [](const std::string& dir) {
             RunResult r = run_editor_in(dir, START + click(108, 280) + keys("Ctrl+S") + AWAY, {"MINE.PCX"});
             EXPECT_FALSE(dialog_open()) << "the second editor asked: " << r.err;
         }},
        {"one palette byte, the same size and time",
         [](const std::string& dir) {
             const std::string path = dir + "/MINE.PCX";
             struct stat st;
             ASSERT_EQ(stat(path.c_str(), &st), 0);
             std::string bytes = read_file(path);
             bytes[bytes.size() - 100] ^= 4;
             write_file(path, bytes);
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
             ASSERT_EQ(stat(path.c_str(), &st), 0);
             EXPECT_EQ(st.st_mtim.tv_nsec, times[1].tv_nsec);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = make_temp_dir(), session = make_temp_dir() + "/session";
        write_file(dir + "/MINE.PCX", mine);
        ASSERT_EQ(run_editor_in(dir, DRAW, {"--session-dir", session, "MINE.PCX"}).status, 0);
        if (c.rewrite) c.rewrite(dir);
        const std::string theirs = read_file(dir + "/MINE.PCX");
        if (c.rewrite) {
            ASSERT_NE(theirs, mine);
        }
        const std::vector<std::string> resume = {"--resume", "--session-dir", session};

        RunResult r = run_editor_in(dir, START + keys("Ctrl+S") + AWAY, resume);
        ASSERT_EQ(r.status, 0) << r.err;
        if (!c.rewrite) {
            EXPECT_FALSE(dialog_open());
            EXPECT_TRUE(pillow_reads(dir + "/MINE.PCX", "PCX", page, palette_now()));
            continue;
        }
        EXPECT_TRUE(dialog_open());
        EXPECT_TRUE(reason_band_shows("CHANGED"));
        EXPECT_EQ(save_name, "MINE.PCX");
        EXPECT_EQ(read_file(dir + "/MINE.PCX"), theirs);

        r = run_editor_in(dir, START + keys("Ctrl+S") + SAVE + AWAY, resume);
        EXPECT_TRUE(reason_band_shows("REPLACE?"));
        EXPECT_EQ(read_file(dir + "/MINE.PCX"), theirs);

        r = run_editor_in(dir, START + keys("Ctrl+S") + SAVE + SAVE + AWAY, resume);
        EXPECT_FALSE(dialog_open());
        EXPECT_TRUE(pillow_reads(dir + "/MINE.PCX", "PCX", page, palette_now()));
        // What it wrote is what it knows now: the next Ctrl+S asks nothing.
        r = run_editor_in(dir, START + keys("Ctrl+S") + AWAY, resume);
        EXPECT_FALSE(dialog_open());
    }
}

// The page's folder removed while the editor ran (here: between a run and its resumed session):
// Ctrl+S cannot write, opens Save as and says why in one word.
TEST(SaveDialog, CtrlSIntoARemovedFolderSaysNoFolder) {
    REQUIRE_PCX_FIXTURES();
    const std::string dir = make_temp_dir(), folder = dir + "/gone", session = dir + "/session";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    write_file(folder + "/MINE.PCX", as_written_here(read_file(pcx_fixture_dir() + "/P256.PCX")));
    ASSERT_EQ(run_editor_in(folder, DRAW, {"--session-dir", session, "MINE.PCX"}).status, 0);
    ASSERT_EQ(unlink((folder + "/MINE.PCX").c_str()), 0);
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    RunResult r = run_editor_in(dir, START + keys("Ctrl+S") + AWAY, {"--resume", "--session-dir", session});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(reason_band_shows("NO FOLDER"));
    EXPECT_EQ(save_name, "MINE.PCX");
}
