// Ctrl+O, the file browser that lists PNG pictures too, and the picture named on the command
// line: end to end through the headless host, in temporary directories.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "doc/console.h"
#include "files/browser.h"
#include "files/browser_support.h"
#include "files/pcx_fixtures.h"
#include "files/picture.h"
#include "files/load_check.h"
#include "files/picture_file.h"
#include "files/png_picture.h"
#include "palette/palette.h"
#include "platform/png_fixtures.h"
#include "support/e2e.h"
#include "ui/colors.h"

namespace {

using namespace browser_test;

const std::string START = "wait 10\n";
const std::string OPEN = START + "key Ctrl+O\nwait 3\n";

// What the loader itself makes of picture file `path`: the page, the 768 palette bytes and the
// colours reduced, from a load on a fresh editor state.
struct Loaded {
    std::string page, pal;
    int reduced = -1;
};
Loaded load_alone(const std::string& path) {
    reset_all();
    Loaded l;
    if (load_at(path.c_str(), PICTURES_ANY, page_x, page_y, &l.reduced) != nullptr) return l;
    l.page = page_now();
    l.pal.assign(reinterpret_cast<const char*>(palette), 720);
    return l;
}

// Whether the page, but for the view frame on it, uses user colours only.
bool page_in_user_colours() {
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++)
            if (!((px == 8 && py <= 8) || (py == 8 && px <= 8)) && page_pixel(px, py) >= 240) return false;
    return true;
}

bool ui_colours_kept() {
    for (int k = 0; k < 16; k++)
        for (int c = 0; c < 3; c++)
            if (palette[3 * (240 + k) + c] != ui_colors[k][c]) return false;
    return std::memcmp(color_table, palette, 768) == 0;
}

}  // namespace

TEST(FileOpen, ListsPcxAndPngPicturesWhileAltLListsPcxOnly) {
    std::string dir = make_dir({"b.png", "A.PCX", "C.PNG", "a.Png/", "SUB/", "x.txt", "D.PCX.bak"});
    struct Case { std::string script; std::vector<std::string> names; std::string caption; bool icon; };
    const Case cases[] = {
        {OPEN, {"A.PCX", "C.PNG", "a.Png", "b.png", "..", "SUB"}, "BANKS OFF", false},   // the banks switch
        {START + "key Alt+L\nwait 3\n", {"A.PCX", "..", "SUB"}, " PCX", true},
        // Closing the Ctrl+O dialog leaves Alt+L as it was.
        {OPEN + "key Esc\nwait 3\nkey Alt+L\nwait 3\n", {"A.PCX", "..", "SUB"}, " PCX", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run_editor_in(dir, c.script + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(listed_names(), c.names);
        EXPECT_TRUE(list_shows(c.names));
        EXPECT_TRUE(shows_text(500, 370, 16, "LOAD"));
        EXPECT_TRUE(shows_text(500, 430, 16, c.caption));
        EXPECT_EQ(icon_at(548, 430, 22), c.icon);
    }
}

// Pictures of every kind through Ctrl+O: each lands as the loader makes it, in user colours only;
// a load that reduced colours says how many on the top line for two seconds, then the name.
TEST(FileOpen, LoadsPngPicturesInUserColoursAndSaysHowManyWereReduced) {
    REQUIRE_PNG_FIXTURES();
    for (const char* fixture : {"rgb8", "grey8", "colours300", "palette8", "paletteui", "page320x200"}) {
        SCOPED_TRACE(fixture);
        std::string dir = make_temp_dir();
        std::string name = std::string(fixture) + ".png";
        write_file(dir + "/" + name, read_file(png_fixture_dir() + "/" + name));
        Loaded want = load_alone(dir + "/" + name);
        ASSERT_GE(want.reduced, 0);

        RunResult r = run_editor_in(dir, OPEN + row(0) + LOAD + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(file_name, fixture);
        EXPECT_EQ(page_difference(want.page), "");
        EXPECT_TRUE(page_in_user_colours());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(palette), 720), want.pal);
        EXPECT_TRUE(ui_colours_kept());
        std::string note = want.reduced > 0 ? std::to_string(want.reduced) + " REDUCED" : fixture;
        EXPECT_TRUE(shows_text(516, 0, 16, note + std::string(15 - note.size(), ' '))) << note;

        r = run_editor_in(dir, OPEN + row(0) + LOAD + AWAY + "wait 120\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows_text(516, 0, 16, fixture + std::string(15 - std::strlen(fixture), ' ')));
    }
    // The reduction shows where it must: more colours than the user colours hold.
    EXPECT_GT(load_alone(png_fixture_dir() + "/colours300.png").reduced, 0);
}

// Ctrl+O's banks switch in the caption line: each press the next of BANKS OFF, BANKS, BANKS+DITH,
// kept for the run; with it on, LOAD makes the page the picture's import into banks (the one the
// command line writes): every cell in one bank, no UI colour, one step of undo, and Ctrl+S asks
// before it writes over the picture. Alt+L loads as it did.
TEST(FileOpen, BanksSwitchImportsThePictureIntoBanks) {
    REQUIRE_PNG_FIXTURES();
    const std::string SWITCH = click(at(DIALOG_BANKS_SWITCH, 10, 5), PACE);
    struct Press { std::string script, caption; };
    const Press presses[] = {
        {OPEN, "BANKS OFF "},
        {OPEN + SWITCH, "BANKS     "},
        {OPEN + SWITCH + SWITCH, "BANKS+DITH"},
        {OPEN + SWITCH + SWITCH + SWITCH, "BANKS+KEEP"},
        {OPEN + SWITCH + SWITCH + SWITCH + SWITCH, "BANKS OFF "},
        {OPEN + SWITCH + "key Esc\nwait 3\nkey Ctrl+O\nwait 3\n", "BANKS     "},
    };
    std::string empty = make_temp_dir();
    for (const Press& p : presses) {
        SCOPED_TRACE(p.script);
        RunResult r = run_editor_in(empty, p.script + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(shows_text(500, 430, 16, p.caption));
    }

    std::string dir = make_temp_dir();
    write_file(dir + "/colours300.png", read_file(png_fixture_dir() + "/colours300.png"));
    write_file(dir + "/P64X64.PCX", read_file(pcx_fixture_dir() + "/P64X64.PCX"));
    reset_all();
    std::string fresh = page_now();
    for (const char* name : {"colours300.png", "P64X64.PCX"})
        for (bool dither : {false, true}) {
            SCOPED_TRACE(std::string(name) + (dither ? " dithered" : ""));
            static Picture want;
            BankLoad how;
            how.dither = dither;
            ASSERT_EQ(picture_read_banks((dir + "/" + name).c_str(), CONSOLE_FIRST, how, &want), nullptr);
            int row_of = std::string(name) == "P64X64.PCX" ? 0 : 1;   // the list: P64X64.PCX, colours300.png
            std::string load = OPEN + SWITCH + (dither ? SWITCH : "") + row(row_of) + LOAD + AWAY;
            RunResult r = run_editor_in(dir, load);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_FALSE(dialog_open());
            EXPECT_EQ(page_difference(std::string(reinterpret_cast<const char*>(want.pixels), sizeof want.pixels)), "");
            EXPECT_EQ(std::memcmp(palette, want.colors, 720), 0);
            EXPECT_TRUE(ui_colours_kept());
            EXPECT_TRUE(page_in_user_colours());
            for (int py = 0; py < 256; py++)   // the cells clear of the view frame, in the top-left cells
                for (int px = 0; px < 256; px++)
                    if (px >= 16 || py >= 16) {
                        ASSERT_EQ(page_pixel(px, py) >> 4, page_pixel(px & ~7, py & ~7) >> 4) << px << ", " << py;
                    }

            r = run_editor_in(dir, load + "key Ctrl+Z\nwait 3\n");
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(page_difference(fresh), "") << "one step takes the load back";

            std::string before = read_file(dir + "/" + name);
            r = run_editor_in(dir, load + "key Ctrl+S\nwait 3\n" + AWAY);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(dialog_open()) << "Ctrl+S asks";
            EXPECT_TRUE(shows_text(500, 370, 16, "SAVE"));
            EXPECT_EQ(read_file(dir + "/" + name), before);
        }
    // The import is the document's console's: with --target md, the Mega Drive's four banks.
    static Picture md;
    ASSERT_EQ(picture_read_banks((dir + "/colours300.png").c_str(), console_find("md"), BankLoad{}, &md), nullptr);
    RunResult run = run_editor_in(dir, OPEN + SWITCH + row(1) + LOAD + AWAY, {"--target", "md"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(page_difference(std::string(reinterpret_cast<const char*>(md.pixels), sizeof md.pixels)), "");
    EXPECT_EQ(std::memcmp(palette, md.colors, 720), 0);
    // Alt+L takes no part in it.
    RunResult r = run_editor_in(dir, OPEN + SWITCH + "key Esc\nwait 3\nkey Alt+L\nwait 3\n" + row(0) + LOAD + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(indexed_rule_difference(read_file(pcx_fixture_dir() + "/P64X64.page"), false), "");
}

// `veldine FILE`: the picture loaded at start, its name on the top line, the browser in its
// directory; "vesa" before it keeps its meaning.
TEST(StartFile, StartsWithThePictureLoadedInItsDirectory) {
    REQUIRE_PCX_FIXTURES();
    REQUIRE_PNG_FIXTURES();
    std::string dir = make_dir({"SUB/", "SUB/OTHER.PCX"});
    write_file(dir + "/SUB/P64X64.PCX", read_file(pcx_fixture_dir() + "/P64X64.PCX"));
    write_file(dir + "/SUB/colours300.png", read_file(png_fixture_dir() + "/colours300.png"));
    Loaded png = load_alone(dir + "/SUB/colours300.png"), pcx = load_alone(dir + "/SUB/P64X64.PCX");
    struct Case { std::vector<std::string> args; std::string name, page, pal; int reduced; };
    const Case cases[] = {
        {{"SUB/P64X64.PCX"}, "P64X64", pcx.page, pcx.pal, pcx.reduced},
        {{"vesa", dir + "/SUB/colours300.png"}, "colours300", png.page, png.pal, png.reduced},
    };
    std::string state = dir + "/state.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run_editor_in(dir, START + "state " + state + "\n" + AWAY, c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(file_name, c.name);
        EXPECT_EQ(page_difference(c.page), "");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(palette), 720), c.pal);
        EXPECT_TRUE(ui_colours_kept());
        std::string top = c.reduced > 0 ? std::to_string(c.reduced) + " REDUCED" : c.name;
        EXPECT_TRUE(shows_text(516, 0, 16, top));
        // The zoom window shows the picture.
        EXPECT_EQ(pixel(8 + 3 * 40 + 1, 20 + 2 * 40 + 1), page_pixel(3, 2));
        EXPECT_NE(read_file(state).find("\"cwd\": \"" + dir + "/SUB\""), std::string::npos) << read_file(state);
        EXPECT_EQ(listed_names(), (std::vector<std::string>{"OTHER.PCX", "P64X64.PCX", ".."}));
        EXPECT_NE(r.out.find("vga card no : 0"), std::string::npos);
    }
}

// A picture that cannot be loaded, or more than one, is one line on standard error and status 2,
// before the display is set up: nothing else is printed, not even the closing line.
TEST(StartFile, APictureThatCannotBeLoadedEndsTheProgramAtOnce) {
    REQUIRE_PCX_FIXTURES();
    std::string dir = make_temp_dir();
    write_file(dir + "/NOTPCX.PCX", read_file(pcx_fixture_dir() + "/NOTPCX.PCX"));
    write_file(dir + "/bad.png", "\x89PNG\r\n\x1a\nnot really");
    mkdir((dir + "/DIR.PCX").c_str(), 0700);
    struct Case { std::vector<std::string> args; std::string err; };
    const Case cases[] = {
        {{"missing.pcx"}, "veldine: cannot load 'missing.pcx': No such file or directory\n"},
        {{"NOTPCX.PCX"}, "veldine: cannot load 'NOTPCX.PCX': NOT PCX\n"},
        {{"VESA", "bad.png"}, "veldine: cannot load 'bad.png': NOT PNG\n"},
        {{"DIR.PCX"}, "veldine: cannot load 'DIR.PCX': CAN'T READ\n"},
        {{"NOTPCX.PCX", "bad.png"}, "veldine: one picture file at most ('bad.png' is one too many)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_binary(args, "wait 5\n", dir);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}
