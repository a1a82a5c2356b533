// The file browser dialog, end to end through the headless host, in temporary directories.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/browser.h"
#include "files/browser_support.h"
#include "files/pcx_fixtures.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/services.h"
#include "support/e2e.h"
#include "support/text_check.h"
#include "support/unprivileged.h"
#include "ui/colors.h"

namespace {

using namespace browser_test;

// Start-up, then Alt+L; the dialog is open and listed when the script goes on.
const std::string OPEN = "wait 10\nkey Alt+L\nwait 3\n";

// The names of the entries the list shows from list_top.
std::vector<std::string> shown_names() {
    std::vector<std::string> names;
    for (int i = 0; i < 6; i++) names.push_back(entry_table[list_top + i].name);
    return names;
}

}  // namespace

TEST(NameDisplay, AsciiHangulAndOtherCharacters) {
    struct Case { const char* name; int columns; const char* shown; };
    const Case cases[] = {
        {"TILES.PCX", 12, "TILES.PCX   "},
        {"ABCDEFGHIJKLMNOP.PCX", 12, "ABCDEFGHIJKL"},
        // 한 = D065, 글 = 8B69, 각 = 8861 (first initial, first medial, first final).
        {"\xED\x95\x9C\xEA\xB8\x80.PCX", 12, "\xD0\x65\x8B\x69.PCX    "},
        {"\xEA\xB0\x81", 2, "\x88\x62"},
        {"\xEA\xB0\x80", 2, "\x88\x61"},
        // 힣, the last syllable: initial 20, medial 29, final 29.
        {"\xED\x9E\xA3", 2, "\xD3\xBD"},
        // A syllable that would need columns 12 and 13 is left out whole.
        {"ABCDEFGHIJK\xED\x95\x9C", 12, "ABCDEFGHIJK "},
        // Unifont's other characters of the basic plane: one column, or two for a wide glyph (中),
        // which is left out whole where it would not fit; C1 controls and what the font lacks
        // (U+FFFE) are "?".
        {"caf\xC3\xA9.pcx", 12, "caf\x80\xC3\xA9.pcx    "},
        {"\xE4\xB8\xAD\xCE\xA9.PCX", 12, "\x80\xE4\xB8\xAD\x80\xCE\xA9.PCX     "},
        {"ABCDEFGHIJK\xE4\xB8\xAD", 12, "ABCDEFGHIJK "},
        {"\xC2\x85\xEF\xBF\xBE\xEF\xBF\xBD", 12, "??\x80\xEF\xBF\xBD         "},
        {"\xF0\x9F\x98\x80.PCX", 12, "?.PCX       "},
        {"\xFF\xED\x95.PCX", 12, "???.PCX     "},   // each stray byte
        // A sequence broken after its first continuation byte: the bytes read so far must not
        // pass for a printable character ('@', ' ', '1').
        {"\xE1\x80" "A", 12, "??A         "},
        {"\xE0\xA0\xE0\xB1.", 12, "????.       "},
        {"\xF0\x80\xA0Z", 12, "???Z        "},
        // Overlong forms, surrogates and code points past U+10FFFF are no characters: each byte
        // shows as one "?".
        {"\xE0\x80\x80.", 12, "???.        "},
        {"\xED\xA0\x80.", 12, "???.        "},
        {"\xF4\x90\x80\x80", 12, "????        "},
        {"A\tB\x7F", 12, "A?B?        "},
        {"", 12, "            "},
    };
    for (const Case& c : cases) EXPECT_EQ(name_display(c.name, c.columns), c.shown) << c.name;
}

TEST(FileBrowser, ListsPicturesThenDirectoriesInByteOrder) {
    std::string dir = make_dir({"B.PCX", "a.pcx", "ZED.PCX/", "C.TXT", "NOEXT", "SUB/", "DOT.D/",
                                "ABCDEFGHIJKLMNOP.PCX", "\xED\x95\x9C\xEA\xB8\x80.PCX"});
    ASSERT_EQ(mkfifo((dir + "/PIPE.PCX").c_str(), 0600), 0);
    RunResult r = run_editor_in(dir, OPEN);
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::string> want = {"ABCDEFGHIJKLMNOP.PCX", "B.PCX", "PIPE.PCX", "ZED.PCX", "a.pcx",
                                     "\xED\x95\x9C\xEA\xB8\x80.PCX", "..", "SUB"};
    EXPECT_EQ(listed_names(), want);
    EXPECT_EQ(entry_table[3].attrib, ATTR_DIRECTORY);
    EXPECT_EQ(entry_table[2].attrib, 0);
    EXPECT_EQ(list_top, 0);
    EXPECT_EQ(list_sel, NO_SELECTION);

    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(pixel(450, 361), UI_FRAME);
    EXPECT_EQ(pixel(450, 458), UI_SHADOW);
    EXPECT_EQ(pixel(390, 452), UI_BACKGROUND);
    EXPECT_TRUE(list_shows({"ABCDEFGHIJKL", "B.PCX", "PIPE.PCX", "ZED.PCX", "a.pcx", "\xD0\x65\x8B\x69.PCX"}));
    EXPECT_TRUE(shows_text(500, 370, 16, "LOAD"));
    EXPECT_TRUE(shows_text(500, 430, 16, " PCX"));
    EXPECT_EQ(highlighted_rows(), 0);
}

TEST(FileBrowser, SelectionAndItsHighlight) {
    std::string dir = make_dir({"A.PCX", "B.PCX", "C.PCX"});   // with "..": four entries
    struct Case { std::string clicks; int sel; int highlighted; };
    const Case cases[] = {
        {row(1), 1, 1 << 1},
        {row(1) + row(0), 0, 1 << 0},
        {row(3), 3, 1 << 3},
        {row(1) + row(4), NO_SELECTION, 0},   // past the last entry: nothing selected
        {row(2) + row(5), NO_SELECTION, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        RunResult r = run_editor_in(dir, OPEN + c.clicks);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(list_sel, c.sel);
        EXPECT_EQ(highlighted_rows(), c.highlighted);
        EXPECT_TRUE(dialog_open());
    }
}

// Rows are 12 pixels apart and show rows 2 to 13 of their glyphs' 16-pixel cells (b, d and f
// reach up to row 2, the dots of ".." and the foot of Q down to row 13): no row draws into the
// next, with or without a highlight.
TEST(FileBrowser, EveryRowShowsItsGlyphsCutToItsOwnRows) {
    std::string dir = make_dir({"B0.PCX", "Q_9.PCX", "bdfgy.pcx"});
    const std::vector<std::string> rows = {"B0.PCX", "Q_9.PCX", "bdfgy.pcx", ".."};
    struct Case { std::string clicks; int sel; };
    const Case cases[] = {{"", NO_SELECTION}, {row(1), 1}, {row(1) + row(3), 3}, {row(2) + row(5), NO_SELECTION}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        RunResult r = run_editor_in(dir, OPEN + c.clicks + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(list_sel, c.sel);
        EXPECT_TRUE(list_shows(rows, c.sel));
    }
}

// draw_text's bytes for a character of the basic plane other than ASCII and Hangul.
std::string other(const char* utf8) { return "\x80" + std::string(utf8); }
// draw_text's bytes for a Hangul syllable.
std::string johab(int code_point) {
    const uint16_t code = unicode_to_johab(code_point);
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// Names of accented letters, wide CJK glyphs, Hangul, a character past the basic plane and long
// ASCII: each row keeps to its 12 rows and the list's columns, so the buttons, the arrows, the
// caption and the frame look exactly as over a list of nothing but "..", before and after a
// selection and a scroll; the selected entry's name stands in the top line's file name place
// (its last 15 columns) until the dialog closes.
TEST(FileBrowser, NamesOfAnyCharactersKeepToTheirRows) {
    const std::string cjk = "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE4\xBB\xB6\xE5\x90\x8D"
                            "\xE5\xAD\x97\xE5\xBE\x88\xE9\x95\xBF\xE5\xBE\x88\xE9\x95\xBF.PCX";   // 中文文件名字很长很长
    const std::string hangul = "\xED\x95\x9C\xEA\xB8\x80\xEC\x9D\xB4\xEB\xA6\x84\xEC\x9D\xB4"
                               "\xEC\x95\x84\xEC\xA3\xBC.PCX";   // 한글이름이아주
    std::string dir = make_dir({"A_VERY_LONG_NAME_THAT_GOES_ON.PCX", "bgjpqy.pcx",
                                "\xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xC3\xB1.pcx",   // Ünïcödé ñ.pcx
                                cjk, hangul, "\xF0\x9D\x84\x9E" "clef.pcx", "ZZ.PCX"});
    std::string empty = make_dir({});
    // In byte order, then "..": what each row shows.
    const std::vector<std::string> shown = {
        "A_VERY_LONG_", "ZZ.PCX", "bgjpqy.pcx",
        other("\xC3\x9C") + "n" + other("\xC3\xAF") + "c" + other("\xC3\xB6") + "d" + other("\xC3\xA9") + " " +
            other("\xC3\xB1") + ".pc",
        other("\xE4\xB8\xAD") + other("\xE6\x96\x87") + other("\xE6\x96\x87") + other("\xE4\xBB\xB6") +
            other("\xE5\x90\x8D") + other("\xE5\xAD\x97"),
        johab(0xD55C) + johab(0xAE00) + johab(0xC774) + johab(0xB984) + johab(0xC774) + johab(0xC544),
        "?clef.pcx", ".."};
    const std::string tail_cjk = other("\xE5\xAD\x97") + other("\xE5\xBE\x88") + other("\xE9\x95\xBF") +
                                 other("\xE5\xBE\x88") + other("\xE9\x95\xBF") + ".PCX ";
    const ScreenRect list = {DIALOG_LIST.x, DIALOG_LIST.y, dialog_row(0).w, 6 * DIALOG_ROW_STEP};
    const ScreenRect name_place = {FILE_NAME_X, 0, SHOWN_W - FILE_NAME_X, 16};
    // The view frame's ants, which move on with the arrows' waits, are left out.
    const ScreenRect page_and_frame = {page_x - 2, page_y - 2, 260, 260};
    struct Case { std::string input; int top, sel; std::string top_line; bool open; };
    const Case cases[] = {
        {"", 0, NO_SELECTION, "NONAME", true},
        {row(4), 0, 4, tail_cjk, true},
        {row(0), 0, 0, "HAT_GOES_ON.PCX", true},
        {row(4) + row(3), 0, 3, shown[3] + "x  ", true},
        {row(4) + DOWN + DOWN, 2, NO_SELECTION, "NONAME", true},
        {DOWN + DOWN + row(5), 2, 5, "..", true},
        {row(4) + CANCEL, 0, 4, "NONAME", false},
        {row(5) + "key Esc\nwait 3\n", 0, 5, "NONAME", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        RunResult ref = run_editor_in(empty, OPEN + c.input + AWAY);
        ASSERT_EQ(ref.status, 0) << ref.err;
        std::vector<uint8_t> reference(surface, surface + sizeof surface);
        RunResult r = run_editor_in(dir, OPEN + c.input + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(entry_count, 8);
        EXPECT_EQ(dialog_open(), c.open);
        int differ = 0;
        for (int y = 0; y < SHOWN_H; y++)
            for (int x = 0; x < SHOWN_W; x++) {
                const bool own = c.open && inside(list, x, y);
                if (!own && !inside(name_place, x, y) && !inside(page_and_frame, x, y)) differ += pixel(x, y) != reference[y * SURFACE_W + x];
            }
        EXPECT_EQ(differ, 0) << "pixels outside the list's rows";
        std::string top_line = c.top_line;
        if (top_line.size() < 15) top_line.resize(15, ' ');
        EXPECT_TRUE(shows_text(FILE_NAME_X, 0, 16, top_line));
        if (!c.open) continue;
        EXPECT_EQ(list_top, c.top);
        EXPECT_EQ(list_sel, c.sel);
        EXPECT_TRUE(list_shows(std::vector<std::string>(shown.begin() + c.top, shown.begin() + c.top + 6), c.sel));
    }
}

TEST(FileBrowser, LoadWithoutSelectionDoesNothing) {
    std::string dir = make_dir({"A.PCX", "SUB/"});
    RunResult r = run_editor_in(dir, OPEN + LOAD + row(2) + row(5) + LOAD);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(file_name, "NONAME");
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"A.PCX", "..", "SUB"}));
}

TEST(FileBrowser, ArrowsScrollWithinTheListing) {
    std::string five = make_dir({"A.PCX", "B.PCX", "C.PCX", "D.PCX"});
    std::string eight = make_dir({"A.PCX", "B.PCX", "C.PCX", "D.PCX", "E.PCX", "F.PCX", "G.PCX"});
    const std::string hold_down = "mouse 567 397\ndown left\nwait 12\nup left\nwait 2\n";
    struct Case { std::string dir, clicks; int top, sel; };
    const Case cases[] = {
        {five, DOWN, 0, NO_SELECTION},
        {five, row(2) + DOWN, 0, 2},   // nothing to scroll: the selection stays
        {five, UP, 0, NO_SELECTION},
        {eight, DOWN, 1, NO_SELECTION},
        {eight, DOWN + DOWN + DOWN + DOWN, 2, NO_SELECTION},
        {eight, row(3) + DOWN, 1, NO_SELECTION},   // a move clears the selection
        {eight, DOWN + DOWN + UP, 1, NO_SELECTION},
        {eight, DOWN + row(5) + UP + UP, 0, NO_SELECTION},
        {eight, hold_down, 2, NO_SELECTION},   // a held arrow goes on scrolling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        RunResult r = run_editor_in(c.dir, OPEN + c.clicks);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(list_top, c.top);
        EXPECT_EQ(list_sel, c.sel);
        EXPECT_EQ(highlighted_rows(), c.sel == NO_SELECTION ? 0 : 1 << c.sel);
        EXPECT_TRUE(list_shows(shown_names(), c.sel));
    }
}

TEST(FileBrowser, EntersDirectoriesAndGoesBack) {
    std::string dir = make_dir({"PIC.PCX", "SUB/", "SUB/INNER.PCX", "SUB/DEEP/"});
    std::string state = dir + "/state.json";
    struct Case { std::string clicks; std::vector<std::string> names; std::string cwd; };
    const Case cases[] = {
        {row(2) + LOAD, {"INNER.PCX", "..", "DEEP"}, dir + "/SUB"},
        {row(2) + LOAD + row(1) + LOAD, {"PIC.PCX", "..", "SUB"}, dir},
        {row(2) + LOAD + row(2) + LOAD, {"..", }, dir + "/SUB/DEEP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cwd);
        RunResult r = run_editor_in(dir, OPEN + c.clicks + "state " + state + "\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(listed_names(), c.names);
        EXPECT_EQ(list_top, 0);
        EXPECT_EQ(list_sel, NO_SELECTION);
        EXPECT_EQ(highlighted_rows(), 0);
        EXPECT_TRUE(dialog_open());
        EXPECT_TRUE(list_shows(c.names));
        EXPECT_NE(read_file(state).find("\"cwd\": \"" + c.cwd + "\""), std::string::npos)
            << read_file(state);
    }
}

TEST(FileBrowser, DirectoryNamedLikeAPictureIsEntered) {
    std::string dir = make_dir({"ZED.PCX/", "ZED.PCX/IN.PCX"});
    RunResult r = run_editor_in(dir, OPEN + row(0) + LOAD);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"IN.PCX", ".."}));
    EXPECT_EQ(file_name, "NONAME");
    EXPECT_TRUE(dialog_open());
}

TEST(FileBrowser, CancelAfterTwoDirectoryChangesRestoresTheScreen) {
    std::string dir = make_dir({"A.PCX", "SUB/", "SUB/DEEP/"});
    RunResult before = run_editor_in(dir, "wait 10\n" + AWAY);
    ASSERT_EQ(before.status, 0) << before.err;
    std::vector<uint8_t> screen(surface, surface + sizeof surface);

    // Opened from toolbar row 13 this time.
    RunResult r = run_editor_in(dir, "wait 10\n" + click(at(toolbar_button(TOOL_BROWSER), 6, 7), PACE) + row(2) + LOAD + row(1) + LOAD +
                                         CANCEL + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    // Everything but the page's frame, where the marching ants have moved on.
    for (int y = 0; y < SHOWN_H; y++)
        for (int x = 0; x < SHOWN_W; x++) {
            if (x >= 373 && x <= 632 && y >= 18 && y <= 277) continue;
            ASSERT_EQ(pixel(x, y), screen[y * SURFACE_W + x]) << x << ", " << y;
        }
    // The directory stays where the user left it.
    EXPECT_EQ(listed_names(), (std::vector<std::string>{".."}));
}

TEST(FileBrowser, EscClosesTheDialogOnly) {
    std::string dir = make_dir({"A.PCX"});
    // Opened from the toolbar, the main loop goes on to dispatch the pass's key once the
    // dialog returns; Tab after the Esc shows the main loop still running.
    RunResult r = run_editor_in(dir, "wait 10\n" + click(at(toolbar_button(TOOL_BROWSER), 6, 7), PACE) + row(0) +
                                         "key Esc\nwait 3\nkey Tab\nwait 3\n" + AWAY);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(zoom_level, 1);
    EXPECT_EQ(file_name, "NONAME");
    EXPECT_NE(r.out.find("vga card no"), std::string::npos) << r.out;
}

TEST(FileBrowser, LoadsPicturesAndNamesThemOnTheTopLine) {
    REQUIRE_PCX_FIXTURES();
    std::string dir = make_temp_dir();
    const std::string hangul = "\xED\x95\x9C\xEA\xB8\x80";   // 한글
    // With the UI colours in their entries 240..255, so that every pixel loads as it is.
    write_file(dir + "/ABCDEFGHIJKLMNOPQ.PCX", as_written_here(read_file(pcx_fixture_dir() + "/P320X200.PCX")));
    write_file(dir + "/" + hangul + ".PCX", as_written_here(read_file(pcx_fixture_dir() + "/P64X64.PCX")));
    struct Case { std::string clicks, name, fixture, top_line; };
    const Case cases[] = {
        // A name longer than 8.3 is loaded whole and shown in the 15 columns the top line has.
        {row(0) + LOAD, "ABCDEFGHIJKLMNOPQ", "P320X200", "ABCDEFGHIJKLMNO"},
        // The longer name before is blanked.
        {row(0) + LOAD + "key Alt+L\nwait 3\n" + row(1) + LOAD, hangul, "P64X64",
         "\xD0\x65\x8B\x69" + std::string(11, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        RunResult r = run_editor_in(dir, OPEN + c.clicks + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(file_name, c.name);
        EXPECT_TRUE(shows_text(516, 0, 16, c.top_line));

        std::string page = read_file(pcx_fixture_dir() + "/" + c.fixture + ".page");
        std::string pal = read_file(pcx_fixture_dir() + "/" + c.fixture + ".pal");
        // The view frame's right and bottom edges lie on page column and row 8.
        for (int py = 0; py < 256; py++)
            for (int px = 0; px < 256; px++) {
                if ((px == 8 && py <= 8) || (py == 8 && px <= 8)) continue;
                ASSERT_EQ(page_pixel(px, py), static_cast<uint8_t>(page[py * 256 + px])) << px << ", " << py;
            }
        EXPECT_EQ(std::memcmp(palette, pal.data(), 720), 0);
        EXPECT_EQ(std::memcmp(color_table, palette, 768), 0);
        EXPECT_EQ(palette[3 * 240 + 1], 22) << "UI colours stay";
        // The zoom window and the RGB panel follow the new picture and palette.
        for (int i = 0; i < zoom_cells; i++)
            EXPECT_EQ(pixel(zoom_x + i * cell_px + 1, zoom_y + 2 * cell_px + 1), page_pixel(i, 2));
        EXPECT_EQ(edit_r, palette[3 * 15] >> 1);
        EXPECT_EQ(edit_b, palette[3 * 15 + 2] >> 1);
    }
}

// What goes wrong when the browser meets the refused files in `dir` (see the test below); ""
// when nothing does.
std::string refused_file_faults(const std::string& dir) {
    std::string faults;
    auto expect = [&faults](bool ok, const std::string& what) {
        if (!ok) faults += what + "; ";
    };
    // The start-up page and palette, with a pen stroke on page pixel (0, 0) in colour 15.
    const std::string stroke = "wait 10\n" + click(20, 30, PACE);
    RunResult r = run_editor_in(dir, stroke + AWAY);
    expect(r.status == 0, "status " + std::to_string(r.status) + " " + r.err);
    std::vector<uint8_t> page, pal(palette, palette + 768);
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) page.push_back(page_pixel(px, py));
    auto page_kept = [&page] {
        // The view frame's right and bottom edges lie on page column and row 8, in the ants' colours.
        for (int py = 0; py < 256; py++)
            for (int px = 0; px < 256; px++)
                if (!((px == 8 && py <= 8) || (py == 8 && px <= 8)) && page_pixel(px, py) != page[py * 256 + px])
                    return false;
        return true;
    };
    const char* reasons[] = {"TOO SHORT", "NOT PCX", "24-BIT", "CAN'T READ", "DENIED"};
    for (int i = 0; i < 5; i++) {
        const std::string at = "row " + std::to_string(i) + ": ";
        r = run_editor_in(dir, stroke + "key Alt+L\nwait 3\n" + row(i) + LOAD + AWAY);
        expect(r.status == 0, at + "status " + std::to_string(r.status) + " " + r.err);
        expect(dialog_open(), at + "the dialog closed");
        expect(file_name == "NONAME", at + "file_name became " + file_name);
        // The selected entry's name stands in the file name's place while the dialog is open.
        expect(shows_text(516, 0, 16, "B" + std::to_string(i + 1) + ".PCX" + std::string(9, ' ')),
               at + "the top line does not show the selected name");
        expect(page_kept(), at + "the page changed");
        expect(std::memcmp(palette, pal.data(), 768) == 0 && std::memcmp(color_table, pal.data(), 768) == 0,
               at + "the palette changed");
        expect(reason_band_shows(reasons[i]), at + "the band does not show " + reasons[i]);
        // The next click in the dialog clears the reason; a good file then loads and closes it.
        r = run_editor_in(dir, stroke + "key Alt+L\nwait 3\n" + row(i) + LOAD + row(2) + AWAY);
        expect(reason_band_shows("") && dialog_open(), at + "the next click left the reason");
        r = run_editor_in(dir, stroke + "key Alt+L\nwait 3\n" + row(i) + LOAD + row(5) + LOAD + AWAY);
        expect(!dialog_open() && file_name == "GOOD", at + "the good file after it did not load");
    }
    return faults;
}

// Files that do not load: the page, the palette and the name stay, the dialog stays open and
// says why, until the next click in it.
TEST(FileBrowser, ARefusedFileChangesNothingAndSaysWhy) {
    REQUIRE_PCX_FIXTURES();
    std::string dir = make_temp_dir();
    // Listed in this order (byte order), then ".." as row 6.
    write_file(dir + "/B1.PCX", read_file(pcx_fixture_dir() + "/HEADONLY.PCX"));
    write_file(dir + "/B2.PCX", read_file(pcx_fixture_dir() + "/NOTPCX.PCX"));
    write_file(dir + "/B3.PCX", read_file(pcx_fixture_dir() + "/RGB24.PCX"));
    ASSERT_EQ(mkfifo((dir + "/B4.PCX").c_str(), 0600), 0);
    write_file(dir + "/B5.PCX", read_file(pcx_fixture_dir() + "/P64X64.PCX"));
    ASSERT_EQ(chmod((dir + "/B5.PCX").c_str(), 0), 0);   // unreadable
    write_file(dir + "/GOOD.PCX", read_file(pcx_fixture_dir() + "/P64X64.PCX"));
    for (const char* name : {"", "/B1.PCX", "/B2.PCX", "/B3.PCX", "/B4.PCX", "/B5.PCX", "/GOOD.PCX"})
        give_to_nobody(dir + name);
    std::string faults = unprivileged([&dir] { return refused_file_faults(dir); });
    if (faults == "!") GTEST_SKIP() << "running as root, and cannot become an unprivileged user";
    EXPECT_EQ(faults, "");
}

TEST(FileBrowser, ListingHasNoLimitAt256) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; i++) {
        char n[16];
        std::snprintf(n, sizeof n, "F%03d.PCX", i);
        names.push_back(n);
    }
    std::string dir = make_dir(names);
    RunResult r = run_editor_in(dir, OPEN + "mouse 567 397\ndown left\nwait 320\nup left\nwait 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(entry_count, 301);
    EXPECT_EQ(entry_table[299].name, "F299.PCX");
    EXPECT_EQ(list_top, 295);
    EXPECT_TRUE(list_shows({"F295.PCX", "F296.PCX", "F297.PCX", "F298.PCX", "F299.PCX", ".."}));
}

// A listing of 31 entries: A01..A10.PCX, B01..B10.PCX, c01..c10.pcx, then "..". The wheel
// scrolls three rows a notch, PageUp and PageDown six, Home and End to the ends, never past
// 0..25; a typed letter selects the next entry that begins with it, in either case, going round.
TEST(FileBrowser, WheelAndKeysInALongListing) {
    std::vector<std::string> names;
    for (const char* group : {"A%02d.PCX", "B%02d.PCX", "c%02d.pcx"})
        for (int i = 1; i <= 10; i++) {
            char n[16];
            std::snprintf(n, sizeof n, group, i);
            names.push_back(n);
        }
    std::string dir = make_dir(names);
    auto repeat = [](const std::string& s, int times) {
        std::string all;
        for (int i = 0; i < times; i++) all += s;
        return all;
    };
    const std::string wheel_down = "wheel down\nwait 1\n", wheel_up = "wheel up\nwait 1\n";
    struct Case { std::string before, input; int top, sel; };
    const Case cases[] = {
        {"", wheel_down, 3, NO_SELECTION},
        {"", wheel_down + wheel_down + wheel_up, 3, NO_SELECTION},
        {"", "wheel down\nwheel down\nwheel down\nwait 1\n", 9, NO_SELECTION},   // one frame's notches
        {"", repeat(wheel_down, 11), 25, NO_SELECTION},
        {"", wheel_up, 0, NO_SELECTION},
        {"", row(2) + wheel_down, 3, NO_SELECTION},   // a move drops the selection
        {"", keys("PageDown"), 6, NO_SELECTION},
        {"", keys("PageDown", 5), 25, NO_SELECTION},
        {"", keys("PageDown", 2) + keys("PageUp"), 6, NO_SELECTION},
        {"", keys("End"), 25, NO_SELECTION},
        {"", keys("End") + keys("Home"), 0, NO_SELECTION},
        {"", keys("End") + keys("PageUp", 5), 0, NO_SELECTION},
        {"", row(1) + keys("Home"), 0, 1},   // no move: the selection stays
        // Turns of the wheel before the dialog opened do not scroll it.
        {wheel_down + wheel_down, "", 0, NO_SELECTION},
        {"", keys("b"), 10, 0},
        {"", keys("b") + keys("B"), 10, 1},
        {"", keys("C"), 20, 0},
        {"", keys("c", 3), 20, 2},
        {"", keys("End") + row(4) + keys("a"), 0, 0},   // from c10, round to A01
        {"", keys("."), 25, 5},                           // ".." is the last entry
        {"", row(3) + keys("z"), 0, 3},                   // no such entry: nothing changes
        {"", row(3) + keys("a"), 0, 4},                   // the next one after the selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + "|" + c.input);
        RunResult r = run_editor_in(dir, "wait 10\n" + c.before + "key Alt+L\nwait 3\n" + c.input + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(entry_count, 31);
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(list_top, c.top);
        EXPECT_EQ(list_sel, c.sel);
        EXPECT_EQ(highlighted_rows(), c.sel == NO_SELECTION ? 0 : 1 << c.sel);
        EXPECT_TRUE(list_shows(shown_names(), c.sel));
    }
}
