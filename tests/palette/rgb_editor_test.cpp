// RGB editor, greyscale and the swap spot, end to end through the headless host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "palette/rgb_editor.h"
#include "ui/selection.h"
#include "palette_script.h"
#include "support/e2e.h"
#include "ui/draw.h"

namespace {

using namespace palette_script;

// Both tables are indexed by channel: 0 red, 1 green, 2 blue. bar_left is the first column of a
// channel's well, which is 13 pixels wide; bar_colour is the palette index its bar is drawn in.
const int bar_left[3] = {356, 372, 388};
const int bar_colour[3] = {246, 245, 244};

// A bar of height v: rows 329 - v .. 328 in the channel colour, the rest of the well black.
void expect_bar(int channel, int v) {
    for (int y = 298; y <= 328; y++)
        for (int x = bar_left[channel]; x <= bar_left[channel] + 12; x++) {
            // For v = 15 the bar starts at row 314. v = 31 gives row 298 and fills the well, and v
            // = 0 gives 329, below the last row, so the whole well must be black.
            int want = y >= 329 - v ? bar_colour[channel] : 253;
            if (pixel(x, y) != want) {
                ADD_FAILURE() << "channel " << channel << " height " << v << ": pixel " << x << "," << y
                              << " is " << int(pixel(x, y));
                // The first wrong pixel ends the check, so a misplaced bar gives one failure
                // rather than hundreds.
                return;
            }
        }
    EXPECT_EQ(pixel(bar_left[channel], 297), 240) << "row above the well";
}

// The six-digit number on screen is exactly what print_at draws for `digits`.
void expect_number(const char* digits) {
    // The screen is copied before print_at runs, because the reference number is drawn over the
    // same 48 by 16 pixels. When the digits match, the screen ends up as it was.
    uint8_t shown[16][48];
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 48; x++) shown[y][x] = pixel(354 + x, 280 + y);
    print_at(digits, 354, 280);
    bool same = true, any_text = false;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 48; x++) {
            same &= shown[y][x] == pixel(354 + x, 280 + y);
            // Two blank areas would also compare equal, so at least one pixel must have the text
            // colour, 241.
            any_text |= shown[y][x] == 241;
        }
    EXPECT_TRUE(same) << "number is not " << digits;
    EXPECT_TRUE(any_text);
}

std::string state(const std::string& dir, const std::string& name) {
    return "state " + dir + "/" + name + ".json\n";
}
std::string dump(const std::string& dir, const std::string& name) {
    return read_file(dir + "/" + name + ".json");
}
Rgb edit_of(const std::string& json) {
    return {int(json_int(json, "edit_r")), int(json_int(json, "edit_g")), int(json_int(json, "edit_b"))};
}

// Step buttons: the left and right halves of the three icons.
constexpr int RED_UP = 357, RED_DOWN = 366, GREEN_UP = 371, GREEN_DOWN = 386, BLUE_UP = 390,
              BLUE_DOWN = 402;

TEST(RgbPanel, StartShowsFifteensAsSixDigitsAndBarsFifteenHigh) {
    RunResult r = run_editor(std::string(START) + PARK);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ((Rgb{edit_r, edit_g, edit_b}), (Rgb{15, 15, 15}));
    for (int c = 0; c < 3; c++) expect_bar(c, 15);
    expect_number("151515");
}

TEST(RgbPanel, StepButtonsMoveOneComponentAndStopAtTheLimits) {
    std::string dir = make_temp_dir();
    std::string script = START;
    // The edits build on each other, one more step before each dump, so the expected triples below
    // depend on the order of the presses.
    script += press(RED_UP, 340) + state(dir, "red_up");
    script += press(GREEN_DOWN, 332) + state(dir, "green_down");
    script += press(BLUE_UP, 347) + state(dir, "blue_up");
    script += press(RED_DOWN, 340) + state(dir, "red_down");
    script += press(GREEN_UP, 340) + state(dir, "green_up");
    script += press(BLUE_DOWN, 340) + state(dir, "blue_down");
    // A press at row 297 puts red at 31, and below one at row 328 puts blue at 0; the step that
    // follows each must leave the value where it is.
    script += press(360, 297) + press(RED_UP, 340) + state(dir, "red_at_31");
    script += press(392, 328) + press(BLUE_DOWN, 340) + state(dir, "blue_at_0");
    script += PARK;
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const struct { const char* name; Rgb edit; } steps[] = {
        {"red_up", {16, 15, 15}},   {"green_down", {16, 14, 15}}, {"blue_up", {16, 14, 16}},
        {"red_down", {15, 14, 16}}, {"green_up", {15, 15, 16}},   {"blue_down", {15, 15, 15}},
        {"red_at_31", {31, 15, 15}}, {"blue_at_0", {31, 15, 0}},
    };
    for (const auto& s : steps) {
        std::string json = dump(dir, s.name);
        EXPECT_EQ(edit_of(json), s.edit) << s.name;
        // An edit value runs from 0 to 31 and the palette entry holds twice that, so red 16 is
        // stored as 32. The neighbouring entry 14 must keep its colour throughout.
        EXPECT_EQ(json_entry(json, 15), (Rgb{2 * s.edit[0], 2 * s.edit[1], 2 * s.edit[2]})) << s.name;
        EXPECT_EQ(json_entry(json, 14), (Rgb{28, 28, 28})) << s.name;
    }
    EXPECT_EQ(table_entry(15), (Rgb{62, 30, 0}));
    expect_bar(0, 31);
    expect_bar(1, 15);
    expect_bar(2, 0);
    expect_number("311500");
}

// A step at a limit still writes the entry back: an odd component (here a grey of 1, from the
// greyscale of (2, 0, 0)) comes back even.
TEST(RgbPanel, StepAtTheLimitRewritesTheEntry) {
    std::string dir = make_temp_dir();
    std::string script = START;
    // Each press moves the column on by 16 entries, so two of them bring it from 0..15 to 32..47.
    script += press(340, 320) + press(340, 320);   // column 32..47
    script += press(600, 450);                     // greyscale: entry 33 becomes (1, 1, 1)
    script += press(340, 36) + state(dir, "picked");
    // Picking entry 33 gives edit values of 0, since 1 / 2 rounds down, but leaves the entry
    // itself at 1. Red is thus already at its lower limit, and the step shows only in the palette,
    // where 2 * 0 replaces all three components.
    script += press(RED_DOWN, 340);
    script += PARK;
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string json = dump(dir, "picked");
    EXPECT_EQ(json_int(json, "draw_color"), 33);
    EXPECT_EQ(json_entry(json, 33), (Rgb{1, 1, 1}));
    EXPECT_EQ(edit_of(json), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(33), (Rgb{0, 0, 0}));
    EXPECT_EQ(table_entry(33), (Rgb{0, 0, 0}));
}

TEST(RgbPanel, SliderSetsTheValueFromTheClickHeight) {
    struct Case { int x, y, channel, value; };
    // The value is 328 minus the row of the click: 313 gives 15, and 297, one row above the drawn
    // well, still counts and gives 31. The columns include both edges of a well, such as 356 and
    // 368 for red.
    const Case cases[] = {
        {356, 297, 0, 31}, {368, 298, 0, 30}, {360, 328, 0, 0},  {362, 313, 0, 15},
        {372, 327, 1, 1},  {384, 300, 1, 28}, {376, 328, 1, 0},
        {388, 310, 2, 18}, {400, 298, 2, 30},
    };
    std::string dir = make_temp_dir();
    std::string script = START;
    int n = 0;
    for (const Case& c : cases) script += press(c.x, c.y) + state(dir, "s" + std::to_string(n++));
    script += press(370, 310) + state(dir, "between");   // between the wells: nothing
    script += press(356, 297) + PARK;
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;
    Rgb expected{15, 15, 15};
    for (int i = 0; i < n; i++) {
        const Case& c = cases[i];
        // Just the pressed channel changes; the others keep what earlier presses gave them, so
        // expected is carried from case to case.
        expected[c.channel] = c.value;
        std::string json = dump(dir, "s" + std::to_string(i));
        EXPECT_EQ(edit_of(json), expected) << "press at " << c.x << "," << c.y;
        EXPECT_EQ(json_entry(json, 15), (Rgb{2 * expected[0], 2 * expected[1], 2 * expected[2]}));
    }
    EXPECT_EQ(edit_of(dump(dir, "between")), expected);
    // The last press comes after the dumps and raises red from 15 to 31. Green 0 and blue 30
    // remain, and doubling gives (62, 0, 60).
    EXPECT_EQ(entry(15), (Rgb{62, 0, 60}));
    expect_bar(0, 31);
    expect_bar(1, 0);
    expect_bar(2, 30);
    expect_number("310030");
}

TEST(RgbPanel, DraggingOnABarFollowsTheCursorAndOntoAnotherAreaRunsItOnce) {
    std::string dir = make_temp_dir();
    std::string script = START;
    // The button goes down once and is not released between the dumps, so the later values come
    // from movement alone: row 320 gives 8, 310 gives 18, 300 gives 28, and row 305 on the next
    // bar sets green to 23.
    script += "mouse 360 320\ndown left\nwait 4\n" + state(dir, "d0");
    script += "mouse 360 310\nwait 4\n" + state(dir, "d1");
    script += "mouse 360 300\nwait 4\n" + state(dir, "d2");
    script += "mouse 376 305\nwait 4\n" + state(dir, "d3");          // onto the green bar
    script += "mouse " + std::to_string(BLUE_UP) + " 340\nwait 12\n";   // onto blue up, held
    script += "up left\nwait 3\n";
    script += PARK;
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(edit_of(dump(dir, "d0")), (Rgb{8, 15, 15}));
    EXPECT_EQ(edit_of(dump(dir, "d1")), (Rgb{18, 15, 15}));
    EXPECT_EQ(edit_of(dump(dir, "d2")), (Rgb{28, 15, 15}));
    EXPECT_EQ(edit_of(dump(dir, "d3")), (Rgb{28, 23, 15}));
    // Blue has gone up just once, from 15 to 16, although the button was held over its step
    // button; a repeating step would have ended higher.
    EXPECT_EQ((Rgb{edit_r, edit_g, edit_b}), (Rgb{28, 23, 16}));
    EXPECT_EQ(entry(15), (Rgb{56, 46, 32}));
    expect_number("282316");
}

TEST(RgbPanel, UiColoursAreShownButNeverChanged) {
    RunResult start = run_editor(START);
    ASSERT_EQ(start.status, 0) << start.err;
    uint8_t start_palette[768];
    // The first run only supplies the start palette, which has to be copied because the second run
    // works on the same globals.
    std::memcpy(start_palette, palette, sizeof start_palette);

    std::string script = START;
    script += press(630, 337);   // the grid's last cell: entry 255
    for (int x : {RED_UP, RED_DOWN, GREEN_UP, GREEN_DOWN, BLUE_UP, BLUE_DOWN}) script += press(x, 340);
    // Rows 297 and 328 ask for 31 and 0, the two ends of each bar, so a press that got through
    // would alter the entry.
    for (int x : {360, 376, 392}) script += press(x, 297) + press(x, 328);
    script += press(350, 290);   // column on 240..255
    script += press(600, 450);   // greyscale refuses that page
    script += press(585, 355);   // the swap spot
    script += PARK;
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(draw_color, 255);
    EXPECT_EQ(column_base, 240);
    EXPECT_EQ(std::memcmp(palette, start_palette, sizeof start_palette), 0);
    // The stored entries and the shown colours are compared separately, since a change could reach
    // one without the other.
    EXPECT_EQ(std::memcmp(color_table, start_palette, sizeof start_palette), 0);
    EXPECT_EQ((Rgb{edit_r, edit_g, edit_b}), (Rgb{5, 11, 16}));
    expect_bar(0, 5);
    expect_bar(1, 11);
    expect_bar(2, 16);
    expect_number("051116");
    EXPECT_EQ(pixel(230, 5), 255);
}

TEST(Greyscale, TurnsTheColumnEntriesGreyAndRefreshesThePanel) {
    std::string dir = make_temp_dir();
    std::string script = START;
    script += press(600, 450) + state(dir, "bank0");   // column 0..15, draw_color 15
    // Three presses carry the column from 0..15 to 48..63. draw_color then moves into it, so that
    // the panel shows an entry the second greyscale changes.
    script += press(340, 320) + press(340, 320) + press(340, 320);   // column 48..63
    script += press(348, 275);                                       // draw_color 63
    script += press(611, 463);
    script += PARK;
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;

    std::string bank0 = dump(dir, "bank0");
    EXPECT_EQ(json_entry(bank0, 0), (Rgb{12, 12, 12}));
    for (int e = 1; e < 16; e++) EXPECT_EQ(json_entry(bank0, e), (Rgb{2 * e, 2 * e, 2 * e}));
    EXPECT_EQ(json_entry(bank0, 16), (Rgb{32, 32, 32}));
    EXPECT_EQ(edit_of(bank0), (Rgb{15, 15, 15}));

    // The red ramp 48..63, v = 2i for i = 16..31, turned grey; the rest stays.
    for (int i = 16; i < 32; i++) {
        int g = grey_level(2 * i, 0, 0);
        EXPECT_EQ(entry(32 + i), (Rgb{g, g, g})) << "entry " << 32 + i;
        EXPECT_EQ(table_entry(32 + i), (Rgb{g, g, g})) << "entry " << 32 + i;
    }
    // A fixed result backs up the loop above, which would also pass if grey_level itself were
    // wrong: red 62 must become 19. Entries 47 and 64 lie on either side of the column and must
    // stay.
    EXPECT_EQ(entry(63), (Rgb{19, 19, 19}));
    EXPECT_EQ(entry(47), (Rgb{30, 0, 0}));
    EXPECT_EQ(entry(64), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(0), (Rgb{12, 12, 12}));
    // The panel must be reloaded from the changed entry 63: 19 / 2 rounds down to 9, where red 62
    // had stood for 31.
    EXPECT_EQ((Rgb{edit_r, edit_g, edit_b}), (Rgb{9, 9, 9}));
    for (int c = 0; c < 3; c++) expect_bar(c, 9);
    expect_number("090909");
}

}  // namespace
