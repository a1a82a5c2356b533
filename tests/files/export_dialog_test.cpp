// Ctrl+E end to end: the dialog in the save dialog's place with its strip of options, the files
// it writes for the options clicked (kept for the run), REPLACE? before a file is replaced, a
// refusal in the reason band with the cell marked, and the map coming along from the map editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doc/pattern_map.h"
#include "files/browser_support.h"
#include "files/export_dialog.h"
#include "files/export_pack.h"
#include "files/export_source.h"
#include "files/map_bin.h"
#include "files/tmx.h"
#include "page/bank_check.h"
#include "support/export_picture.h"
#include "ui/view.h"

namespace {

using namespace browser_test;

const int SNES = console_find("snes"), MD = console_find("md");

const std::string START = "wait 10\n";
const std::string OPEN = keys("#5", 1, PACE);   // Ctrl+E
std::string option(const ScreenRect& r) { return click(at(r, 4, 5), PACE); }
// EXPORT clicked on its last letters, past the width of LOAD's and SAVE's press area.
const std::string EXPORT = click(at(DIALOG_ACTION, 44, 5), PACE);
// Out of the way of the zoom window, the page and the dialog.
const std::string ASIDE = "mouse 620 470\nwait 3\n";

// The files of `r` as they should lie in `dir` beside `others`.
void expect_files(const std::string& dir, const ExportResult& r, const std::string& name,
                  std::vector<std::string> others) {
    ASSERT_EQ(r.refusal, REFUSE_NONE) << r.reason;
    for (const ExportFile& f : r.files) {
        others.push_back(export_file_name(name, f.ext));
        EXPECT_TRUE(read_file(dir + "/" + export_file_name(name, f.ext)) == f.bytes) << export_file_name(name, f.ext);
    }
    std::sort(others.begin(), others.end());
    EXPECT_EQ(names_in(dir), others);
}

std::vector<uint8_t> dialog_area() {
    std::vector<uint8_t> px;
    for (const ScreenRect& r : {EXPORT_STRIP, DIALOG})
        for (int y = r.y; y <= r.y2(); y++)
            for (int x = r.x; x <= r.x2(); x++) px.push_back(pixel(x, y));
    return px;
}

TEST(ExportDialog, WritesWhatTheOptionsSayAndKeepsThemForTheRun) {
    ExportPicture p;
    std::string dir = make_temp_dir();
    p.write(dir + "/Hero.pcx");
    RunResult before = run_editor_in(dir, START + ASIDE, {"Hero.pcx"});
    ASSERT_EQ(before.status, 0) << before.err;
    const std::vector<uint8_t> under = dialog_area();

    // Open: the strip above the list, the defaults, EXPORT in SAVE's place, the page's name.
    RunResult r = run_editor_in(dir, START + OPEN + ASIDE, {"Hero.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(pixel(EXPORT_STRIP.x + 1, EXPORT_STRIP.y + 12), UI_FRAME);
    EXPECT_EQ(pixel(EXPORT_STRIP.x2() - 1, EXPORT_STRIP.y + 12), UI_SHADOW);
    EXPECT_EQ(pixel(EXPORT_STRIP_JOIN.x + 50, EXPORT_STRIP_JOIN.y + 1), UI_BACKGROUND) << "one frame";
    EXPECT_TRUE(shows_text(EXPORT_TARGET.x, EXPORT_TARGET.y, 16, "GBA "));
    EXPECT_TRUE(shows_text(EXPORT_FLIP.x, EXPORT_FLIP.y, 16, "FLIP ON "));
    EXPECT_TRUE(shows_text(EXPORT_DEDUPE.x, EXPORT_DEDUPE.y, 16, "DEDUP ON "));
    EXPECT_TRUE(shows_text(EXPORT_FORMAT.x, EXPORT_FORMAT.y, 16, "FORMAT BIN"));
    EXPECT_TRUE(shows_text(EXPORT_PACK.x, EXPORT_PACK.y, 16, "PACK OFF "));
    EXPECT_TRUE(shows_text(DIALOG_ACTION.x, DIALOG_ACTION.y, 16, "EXPORT"));
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"Hero.pcx"}));

    std::string every_target;
    for (int c = 0; c < CONSOLE_COUNT; c++) every_target += option(EXPORT_TARGET);
    auto formed = [](int target, int format, int packing) {
        ExportOptions o;
        o.target = target, o.format = format, o.packing = packing;
        return o;
    };
    struct Case {
        const char* what;
        std::string input;
        ExportOptions options;
    } cases[] = {
        {"Enter with the defaults", OPEN + keys("Enter", 1, PACE), {}},
        {"MD without flips by clicks, and EXPORT", OPEN + option(EXPORT_TARGET) + option(EXPORT_TARGET) +
                                                       option(EXPORT_FLIP) + EXPORT,
         {MD, false, true, 0}},
        {"SNES without dedupe, chosen in a dialog closed with Esc, kept for the next",
         OPEN + option(EXPORT_TARGET) + option(EXPORT_DEDUPE) + keys("Esc", 1, PACE) + OPEN + keys("Enter", 1, PACE),
         {SNES, true, false, 0}},
        {"the target round all the consoles, and the switches twice, change nothing",
         OPEN + every_target + option(EXPORT_FLIP) + option(EXPORT_FLIP) + option(EXPORT_DEDUPE) +
             option(EXPORT_DEDUPE) + keys("Enter", 1, PACE),
         {}},
        {"FORMAT C and PACK LZ77 by clicks", OPEN + option(EXPORT_FORMAT) + option(EXPORT_PACK) + EXPORT,
         formed(console_find("gba"), FORMAT_C, PACK_LZ77)},
        {"FORMAT and PACK round to ASM and RLE, and PACK without a BIOS that unpacks is left off",
         OPEN + option(EXPORT_FORMAT) + option(EXPORT_FORMAT) + option(EXPORT_PACK) + option(EXPORT_PACK) +
             option(EXPORT_TARGET) + option(EXPORT_PACK) + EXPORT,
         formed(SNES, FORMAT_ASM, PACK_NONE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string d = make_temp_dir();
        p.write(d + "/Hero.pcx");
        r = run_editor_in(d, START + c.input + ASIDE, {"Hero.pcx"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(dialog_open());
        EXPECT_TRUE(dialog_area() == under) << "the screen under the dialog and its strip comes back";
        EXPECT_EQ(console_current, c.options.target);
        EXPECT_EQ(export_choice_flip, c.options.flip);
        EXPECT_EQ(export_choice_dedupe, c.options.dedupe);
        EXPECT_EQ(export_choice_format, c.options.format);
        if (consoles[c.options.target].bios_unpacks) {
            EXPECT_EQ(export_choice_packing, c.options.packing);
        }
        const ExportResult want = p.exported(c.options, "Hero");
        expect_files(d, want, "Hero", {"Hero.pcx"});
        // Where they went: the count and the folder's end on the top line, the folder on stderr.
        const std::string count = std::to_string(want.files.size()) + " FILES: ";
        EXPECT_TRUE(shows_text(516, 0, 16, count + d.substr(d.size() - (15 - count.size()))));
        EXPECT_EQ(r.err, "veldine: " + std::to_string(want.files.size()) + " files written in " + d + "\n");
    }
    // Two seconds later the file's name is back.
    r = run_editor_in(dir, START + OPEN + keys("Enter", 1, PACE) + ASIDE + "wait 120\n", {"Hero.pcx"});
    EXPECT_TRUE(shows_text(516, 0, 16, "Hero           "));
}

TEST(ExportDialog, AsksBeforeReplacingAnyOfTheFiles) {
    ExportPicture p;
    std::string dir = make_temp_dir();
    p.write(dir + "/Hero.pcx");
    write_file(dir + "/Hero.MTL", "old");
    RunResult r = run_editor_in(dir, START + OPEN + keys("Enter", 1, PACE) + ASIDE, {"Hero.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(reason_band_shows("REPLACE?"));
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"Hero.MTL", "Hero.pcx"}));
    EXPECT_EQ(read_file(dir + "/Hero.MTL"), "old");
    // A name typed instead: no question for files that are not there; NAME is the name to its dot.
    std::string typed = keys("Backspace", 8);
    for (char c : std::string("lv2.x")) typed += keys(std::string(1, c));
    r = run_editor_in(dir, START + OPEN + keys("Enter", 1, PACE) + typed + keys("Enter", 1, PACE) + ASIDE, {"Hero.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    expect_files(dir, p.exported({}, "lv2"), "lv2", {"Hero.MTL", "Hero.pcx"});
    // The second EXPORT replaces.
    r = run_editor_in(dir, START + OPEN + keys("Enter", 1, PACE) + EXPORT + ASIDE, {"Hero.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(dialog_open());
    EXPECT_TRUE(read_file(dir + "/Hero.MTL") == p.exported({}, "Hero").files[3].bytes);
}

TEST(ExportDialog, ARefusalShowsInTheBandAndMarksTheCellInTheEditorOnly) {
    ExportPicture p;
    p.page[40 * 256 + 57] = 49;   // cell (7,5): banks 3 and 5 at pixels (1,0) and (4,2)
    p.page[42 * 256 + 60] = 85;
    std::string dir = make_temp_dir();
    p.write(dir + "/mixed.pcx");
    RunResult r = run_editor_in(dir, START + OPEN + keys("Enter", 1, PACE) + ASIDE, {"mixed.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(reason_band_shows("MIXED 7,5"));
    EXPECT_EQ(view_x, 56);
    EXPECT_EQ(view_y, 40);
    // Both pixels are alone in their bank: the marker is on the higher bank's, as the lower wins.
    auto marked = [](int c, int r) {
        const MarkerRect m = marker_rect(c, r);
        return pixel((m.x1 + m.x2) / 2, (m.y1 + m.y2) / 2) == UI_GREEN;
    };
    EXPECT_TRUE(marked(4, 2));
    EXPECT_FALSE(marked(1, 0));
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"mixed.pcx"}));

    // From the map editor: the band alone; the view stays.
    r = run_editor_in(dir, START + keys("F8", 1, 3) + OPEN + keys("Enter", 1, PACE) + ASIDE, {"mixed.pcx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(reason_band_shows("MIXED 7,5"));
    EXPECT_EQ(view_x, 0);
    EXPECT_EQ(view_y, 0);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"mixed.pcx"}));
}

TEST(ExportDialog, FromTheMapEditorTheMapComesAlong) {
    ExportPicture p;
    std::vector<uint16_t> map(512 * 512, 0);
    for (int x = 0; x < 30; x++) map[x * 512 + 7] = (uint16_t)(x % 9 + 1);
    map[3 * 512 + 500] = 0x8000 | 33;
    std::string dir = make_temp_dir();
    p.write(dir + "/Hero.pcx");
    write_file(dir + "/level.tmx", tmx_encode(map.data(), "Hero.pcx"));
    // The map loaded from the command line opens the map editor, its tiles the page.
    RunResult r = run_editor_in(dir, START + OPEN + keys("Enter", 1, PACE) + keys("Esc", 1, PACE) + ASIDE,
                                {"level.tmx"});
    ASSERT_EQ(r.status, 0) << r.err;
    ExportOptions o;
    o.map = map.data();
    expect_files(dir, p.exported(o, "Hero"), "Hero", {"Hero.pcx", "level.tmx"});
    EXPECT_TRUE(read_file(dir + "/Hero.MAP") == bin_encode(map.data()));
}

}  // namespace
