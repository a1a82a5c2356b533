// The document kept exactly, end to end through the headless host: a resumed session gives back
// every index and the page's whole file record, Ctrl+S writes silently only over a file the page
// holds exactly, and a page saved as PNG comes back index for index.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/editor_data.h"
#include "files/browser_support.h"
#include "files/pcx_fixtures.h"
#include "files/save_dialog.h"
#include "support/e2e.h"
#include "support/script.h"

using namespace browser_test;

namespace {

const std::string START = "wait 3\n";
const std::string SAVE_AS = keys("Alt+S", 1, 3);
const std::string CTRL_O = keys("Ctrl+O", 1, 3);
const std::string CTRL_S = keys("Ctrl+S", 1, 3);

// Colour 250 (a UI colour: the colour grid offers it) painted at page pixel (2, 2) and colour 7 at
// (3, 2), through the zoom window at its start.
const std::string PAINT = click(592, 333) + click(110, 120) + click(462, 288) + click(150, 120) + wait(2);

// The save dialog's name line emptied, then `name` typed.
std::string named(const std::string& name) {
    std::string s = keys("Backspace", 20);
    for (char c : name) s += keys(std::string(1, c));
    return s;
}

}  // namespace

// The session holds the page and the palette index for index, the UI colours too: a pixel of 250
// and one of 7 come back as 250 and 7, and every other pixel and entry as it was.
TEST(Document, AResumedSessionGivesBackEveryIndex) {
    const std::string session = make_temp_dir() + "/S";
    RunResult r = run_editor_in(make_temp_dir(), START + PAINT, {"--session-dir", session});
    ASSERT_EQ(r.status, 0) << r.err;
    const Data kept = data_now();
    ASSERT_EQ(page_pixel(2, 2), 250);
    ASSERT_EQ(page_pixel(3, 2), 7);
    r = run_editor_in(make_temp_dir(), START + AWAY, {"--resume", "--session-dir", session});
    ASSERT_EQ(r.status, 0) << r.err;
    const Data resumed = data_now();
    EXPECT_EQ(page_pixel(2, 2), 250);
    EXPECT_EQ(page_pixel(3, 2), 7);
    EXPECT_TRUE(resumed == kept) << "differs in" << differences(resumed, kept);
}

// After Ctrl+O of a PNG, the session keeps the page's file whole: after --resume, Ctrl+S writes
// the same file in the same format, without asking.
TEST(Document, AfterResumeCtrlSWritesThePngThePageCameFrom) {
    const std::string dir = make_temp_dir(), session = make_temp_dir() + "/S";
    ASSERT_EQ(run_editor_in(dir, START + PAINT + SAVE_AS + named("hero.png") + LOAD + AWAY).status, 0);
    const std::string saved = read_file(dir + "/hero.png");
    ASSERT_FALSE(saved.empty());

    RunResult r = run_editor_in(dir, START + CTRL_O + row(0) + LOAD + AWAY, {"--session-dir", session});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(file_name, "hero");
    r = run_editor_in(make_temp_dir(), START + CTRL_S + AWAY, {"--resume", "--session-dir", session});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open()) << "Ctrl+S opened Save as proposing " << save_name;
    EXPECT_TRUE(shows_text(516, 0, 16, "SAVED"));
    EXPECT_EQ(page_file, dir + "/hero.png");
    EXPECT_EQ(file_extension, ".png");
    EXPECT_TRUE(read_file(dir + "/hero.png") == saved) << "not the same file";
    EXPECT_EQ(pillow_dump(dir + "/hero.png").substr(0, 14), "PNG P 256 256\n");
}

// A 256-colour PCX of another program's (colours of 8 bits, entries 240..255 of its own): Ctrl+S
// with no edit opens Save as, writing over the file takes REPLACE?, and until then it is as it was.
TEST(Document, CtrlSAsksBeforeWritingOverAFileThePageDoesNotHoldExactly) {
    REQUIRE_PCX_FIXTURES();
    const std::string dir = make_temp_dir();
    const std::string pillow = read_file(pcx_fixture_dir() + "/P256.PCX");
    write_file(dir + "/P256.PCX", pillow);
    RunResult r = run_editor_in(dir, START + keys("Alt+L", 1, 3) + row(0) + LOAD + CTRL_S + LOAD + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file_name, "P256");
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(save_name, "P256.PCX");
    EXPECT_TRUE(reason_band_shows("REPLACE?"));
    EXPECT_TRUE(read_file(dir + "/P256.PCX") == pillow);

    // The same picture as the editor writes it is held exactly: Ctrl+S writes it back as it was.
    const std::string here = as_written_here(pillow);
    write_file(dir + "/P256.PCX", here);
    r = run_editor_in(dir, START + keys("Alt+L", 1, 3) + row(0) + LOAD + CTRL_S + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_TRUE(shows_text(516, 0, 16, "SAVED"));
    EXPECT_TRUE(read_file(dir + "/P256.PCX") == here);
}

// A page with pixels of the UI colours saved as PNG and opened again is the same page, index for
// index, and the file it came from is held exactly.
TEST(Document, APngSavedHereReopensIndexForIndex) {
    const std::string dir = make_temp_dir();
    const std::string save = START + PAINT + SAVE_AS + named("ui.png") + LOAD + AWAY;
    ASSERT_EQ(run_editor_in(dir, save).status, 0);
    const Data saved = data_now();
    ASSERT_EQ(page_pixel(2, 2), 250);

    RunResult r = run_editor_in(dir, START + CTRL_O + row(0) + LOAD + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(file_name, "ui");
    const Data reopened = data_now();
    EXPECT_TRUE(reopened.page == saved.page) << "the page was renumbered";
    EXPECT_TRUE(reopened.colours == saved.colours);
    EXPECT_TRUE(page_file_exact);

    // Reopened in a run of its own, as the picture to start with.
    r = run_editor_in(dir, START + CTRL_S + AWAY, {dir + "/ui.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(data_now().page == saved.page);
    EXPECT_FALSE(dialog_open());
    EXPECT_TRUE(shows_text(516, 0, 16, "SAVED"));
}

// A picture is read as what its bytes are, whatever its name: a PNG named .PCX loads through
// Ctrl+O (Alt+L takes PCX pictures only and says so), but as its name asks for another format,
// Ctrl+S asks before writing a PCX over it.
TEST(Document, APictureLoadsByItsBytesButCtrlSAsksWhereItsNameSaysOtherwise) {
    const std::string dir = make_temp_dir();
    ASSERT_EQ(run_editor_in(dir, START + PAINT + SAVE_AS + named("pic.png") + LOAD + AWAY).status, 0);
    const std::string png = read_file(dir + "/pic.png");
    std::remove((dir + "/pic.png").c_str());
    write_file(dir + "/PIC.PCX", png);

    RunResult r = run_editor_in(dir, START + CTRL_O + row(0) + LOAD + CTRL_S + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(page_pixel(2, 2), 250);
    EXPECT_EQ(file_name, "PIC");
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(save_name, "PIC.PCX");
    EXPECT_TRUE(read_file(dir + "/PIC.PCX") == png);

    r = run_editor_in(dir, START + keys("Alt+L", 1, 3) + row(0) + LOAD + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(reason_band_shows("NOT PCX"));
    EXPECT_EQ(file_name, "NONAME");
}
