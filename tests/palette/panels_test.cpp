// Colour selection panels, end to end: the palette column, the colour grid, picks and paging.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/selection.h"
#include "palette_script.h"
#include "support/e2e.h"

namespace {

using namespace palette_script;
using Point = std::pair<int, int>;

// Drives the colour panels by scripted presses and checks the screen, the globals and saved state
// dumps. The helpers turn a column_base into the pixels that should show: the 16 entries of the
// column, and a frame in the grid around the same 16 colours. A run ends with the pointer parked
// away from the panels before pixels are read. Values that later presses would overwrite are taken
// from dumps written during the run, while the globals give only the final state.
std::vector<Point> outline(int x1, int y1, int x2, int y2) {
    std::vector<Point> points;
    for (int x = x1; x <= x2; x++) points.push_back({x, y1}), points.push_back({x, y2});
    for (int y = y1; y <= y2; y++) points.push_back({x1, y}), points.push_back({x2, y});
    return points;
}

// The outline the grid shows around the column's 16 cells for a given column_base.
std::vector<Point> column_frame(int base) {
    // Grid cells repeat every 7 pixels with 32 to a row, so a base selects the left or right half
    // of a row. Base 16 gives a = 408 + 112 = 520 and b = 282. The frame runs in the one-pixel
    // gaps around the cells, and so neighbouring bases share an edge: x = 519 is the right side of
    // base 0 and the left side of base 16.
    int a = 408 + 112 * ((base / 16) % 2), b = 282 + 7 * (base / 32);
    return outline(a - 1, b - 1, a + 111, b + 6);
}

void expect_column_shows(int base) {
    for (int k = 0; k < 16; k++) {
        int colour = (base + k) % 256;
        // The two samples are opposite corners of the entry's 14 by 15 block. Blocks repeat every
        // 16 rows, which leaves one row of background between them.
        EXPECT_EQ(pixel(335, 20 + 16 * k), colour) << "entry " << k;
        EXPECT_EQ(pixel(348, 34 + 16 * k), colour) << "entry " << k;
        // The last entry has no following block, so there is no gap to check.
        if (k < 15) {
            EXPECT_EQ(pixel(340, 35 + 16 * k), 240) << "gap below entry " << k;
        }
    }
}

// The frame of `base` is on screen in 250 and every other base's frame is gone.
void expect_only_frame(int base) {
    std::vector<Point> current = column_frame(base);
    for (auto [x, y] : current) EXPECT_EQ(pixel(x, y), 250) << x << "," << y;
    // Each of the 16 possible frames is tried, so a frame left over from any earlier page is
    // found, not just one from the page before.
    for (int other = 0; other < 256; other += 16) {
        if (other == base) continue;
        for (auto [x, y] : column_frame(other)) {
            bool shared = false;
            // Pixels on an edge shared with the current frame must be lit, so they are excused
            // from the background check.
            for (auto p : current) shared |= p == Point{x, y};
            if (!shared) {
                EXPECT_EQ(pixel(x, y), 240) << "frame of " << other << " at " << x << "," << y;
            }
        }
    }
}

TEST(ColourPanels, StartScreenShowsColumnGridFrameAndSwatch) {
    RunResult r = run_editor(std::string(START) + PARK);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_column_shows(0);
    for (int row = 0; row < 8; row++)
        for (int c = 0; c < 32; c++) {
            // Opposite corners of each 6 by 6 cell are sampled, and its colour is its position
            // counted along rows of 32.
            EXPECT_EQ(pixel(408 + 7 * c, 282 + 7 * row), 32 * row + c);
            EXPECT_EQ(pixel(413 + 7 * c, 287 + 7 * row), 32 * row + c);
        }
    EXPECT_EQ(pixel(414, 289), 240);   // a gap pixel off the frame
    expect_only_frame(0);
    EXPECT_EQ(pixel(228, 2), 15);
    EXPECT_EQ(pixel(241, 10), 15);
    // Colour 15 is the start-up choice, and the two swatch samples above must show it.
    EXPECT_EQ(draw_color, 15);
    EXPECT_EQ(column_base, 0);
}

TEST(ColourPanels, PicksTakeTheEntryUnderTheCursorGapsIncluded) {
    struct Case { int x, y, pages_down, colour; };
    // pages_down: presses of the column's page-down button before this pick.
    const Case cases[] = {
        {335, 20, 0, 0},   {335, 35, 0, 0},   {340, 36, 0, 1},   {348, 275, 0, 15},
        {408, 282, 0, 0},  {413, 287, 0, 0},  {414, 288, 0, 0},  {415, 289, 0, 33},
        {519, 282, 0, 15}, {520, 282, 0, 16}, {408, 337, 0, 224},
        // The pointer stops at x 630, the grid's last column of gap pixels is out of its reach.
        {630, 337, 0, 255},
        {335, 35, 1, 16},  {348, 275, 0, 31}, {348, 275, 14, 255}, {335, 20, 0, 240},
    };
    std::string dir = make_temp_dir();
    std::string script = START;
    int n = 0;
    // The state is dumped after each pick because the next one replaces the drawing colour and the
    // edit values.
    for (const Case& c : cases) {
        for (int p = 0; p < c.pages_down; p++) script += press(340, 320);
        script += press(c.x, c.y);
        script += "state " + dir + "/pick" + std::to_string(n++) + ".json\n";
    }
    // A right press on the panels picks nothing.
    script += "mouse 340 100\ndown right\nwait 2\nup right\nwait 2\nmouse 500 300\ndown right\nwait 2\n"
              "up right\nwait 2\n";
    script += PARK;
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < n; i++) {
        std::string json = read_file(dir + "/pick" + std::to_string(i) + ".json");
        const Case& c = cases[i];
        int colour = c.colour;
        EXPECT_EQ(json_int(json, "draw_color"), colour) << "pick at " << c.x << "," << c.y;
        // The RGB panel follows: the edit values are the picked entry's, halved.
        Rgb e = json_entry(json, colour);
        // The shift drops the low bit of an odd component, so 11 is shown as 5.
        EXPECT_EQ(json_int(json, "edit_r"), e[0] >> 1) << "pick " << i;
        EXPECT_EQ(json_int(json, "edit_g"), e[1] >> 1) << "pick " << i;
        EXPECT_EQ(json_int(json, "edit_b"), e[2] >> 1) << "pick " << i;
    }
    // The last left pick was 240. The right presses came after it over both panels, so an
    // unchanged colour shows that they were ignored.
    EXPECT_EQ(draw_color, 240);
    EXPECT_EQ(pixel(228, 2), 240);
    EXPECT_EQ(pixel(241, 10), 240);
    EXPECT_EQ(pixel(226, 0), 242);   // the swatch frame is left alone
}

TEST(ColourPanels, PagingDownOnceFramesTheRightHalfOfRowZero) {
    RunResult r = run_editor(std::string(START) + press(340, 320) + PARK);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(column_base, 16);
    // The first outline point is the top-left corner, (520 - 1, 282 - 1), which checks the helper
    // before its frame is relied on.
    EXPECT_EQ(column_frame(16).front(), (Point{519, 281}));
    expect_column_shows(16);
    expect_only_frame(16);
    // Paging moves the view of the palette only; the drawing colour stays as it was.
    EXPECT_EQ(draw_color, 15);
}

TEST(ColourPanels, PagingUpFromZeroWrapsToTheUiColours) {
    RunResult r = run_editor(std::string(START) + press(350, 290) + PARK);
    ASSERT_EQ(r.status, 0) << r.err;
    // Going back 16 from 0 wraps to 240. That base is the right half of row 7, so its frame spans
    // (519, 330) to (631, 337), the corners sampled next.
    EXPECT_EQ(column_base, 240);
    EXPECT_EQ(pixel(519, 330), 250);
    EXPECT_EQ(pixel(631, 337), 250);
    expect_column_shows(240);
    expect_only_frame(240);
    EXPECT_EQ(draw_color, 15);
}

TEST(ColourPanels, SixteenPagesEachWayComeBackAndLeaveDrawColourAndPaletteAlone) {
    std::string dir = make_temp_dir();
    std::string script = START;
    // Sixteen pages of 16 entries cover all 256 colours, so each direction ends at its starting
    // point. Dumping after each press catches a wrong step that a later one would cancel out.
    for (int i = 0; i < 16; i++)
        script += press(335, 327) + "state " + dir + "/down" + std::to_string(i) + ".json\n";
    for (int i = 0; i < 16; i++)
        script += press(335, 305) + "state " + dir + "/up" + std::to_string(i) + ".json\n";
    script += PARK;
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 16; i++) {
        // The last press down gives 256 % 256 = 0. Going up, the first gives 240 and the last
        // returns to 0.
        EXPECT_EQ(json_int(read_file(dir + "/down" + std::to_string(i) + ".json"), "column_base"),
                  (16 * (i + 1)) % 256);
        EXPECT_EQ(json_int(read_file(dir + "/up" + std::to_string(i) + ".json"), "column_base"),
                  (256 - 16 * (i + 1)) % 256);
    }
    EXPECT_EQ(column_base, 0);
    expect_column_shows(0);
    expect_only_frame(0);
    EXPECT_EQ(draw_color, 15);
    // Entries from the start and end of the ramps still hold their start-up values.
    EXPECT_EQ(entry(0), (Rgb{8, 14, 8}));
    EXPECT_EQ(entry(15), (Rgb{30, 30, 30}));
    EXPECT_EQ(entry(223), (Rgb{62, 0, 62}));
}

}  // namespace
