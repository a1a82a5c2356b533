// The cursor over the magnifier's own square, end to end through the headless host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"
#include "ui/input.h"

namespace {

constexpr int MAG_X = 16, MAG_Y = 380, MAG_SIDE = 93;

bool in_magnifier(int x, int y) { return x >= MAG_X && x < MAG_X + MAG_SIDE && y >= MAG_Y && y < MAG_Y + MAG_SIDE; }

// The magnifier is switched on over the colour grid, so its picture is colourful, and the arrow
// then moves from corner to corner of the magnifier's square (away from its centre, where the
// picture of a picture looks alike), each move redrawing the picture under it.
const std::string START = "wait 5\nmouse 420 300\nwait 2\n";
const std::string MOVES = "mouse 421 300\nwait 2\nmouse 30 390\nwait 2\nmouse 95 460\nwait 2\n";
const std::string AWAY = "mouse 200 420\nwait 2\n";

// Moving over the magnifier leaves no pixel of an older picture: with the magnifier switched off
// and the arrow gone, its square is one picture magnified three times, every 3x3 block one colour,
// and the rest of the screen is what the same moves leave without the magnifier.
TEST(Cursor, MovesOverTheMagnifierLeaveNoOlderPicture) {
    ASSERT_EQ(run_editor(START + "key F10\nwait 1\n" + MOVES).status, 0);
    EXPECT_EQ(pixel(95, 460), 254);   // the arrow is drawn over the new picture
    EXPECT_EQ(pixel(96, 461), 246);

    ASSERT_EQ(run_editor(START + "key F10\nwait 1\n" + MOVES + "key F10\nwait 1\n" + AWAY).status, 0);
    int mixed = 0;
    for (int by = 0; by < MAG_SIDE; by += 3)
        for (int bx = 0; bx < MAG_SIDE; bx += 3)
            for (int k = 1; k < 9; k++) mixed += pixel(MAG_X + bx + k % 3, MAG_Y + by + k / 3) != pixel(MAG_X + bx, MAG_Y + by);
    EXPECT_EQ(mixed, 0);
    std::vector<uint8_t> with_magnifier;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (!in_magnifier(x, y)) with_magnifier.push_back(pixel(x, y));

    ASSERT_EQ(run_editor(START + "wait 1\n" + MOVES + "wait 1\n" + AWAY).status, 0);
    std::vector<uint8_t> without;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (!in_magnifier(x, y)) without.push_back(pixel(x, y));
    EXPECT_TRUE(with_magnifier == without);
}

}  // namespace
