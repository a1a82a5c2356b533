/*
 * Drives the crawling frame directly through save, draw, tick and restore, and checks the pixels
 * left on the surface. The last test instead runs the whole editor and reads the phase it leaves
 * behind.
 */
#include <gtest/gtest.h>

#include "app/startup.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/ants.h"
#include "ui/input.h"

class Ants : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }
};

TEST_F(Ants, DashesCrawlTowardSmallerCoordinates) {
    ants_save(10, 10, 17, 10);
    ants_draw(10, 10, 17, 10);
    // Both corners lie on row 10, so the frame is a single row: pixels 12 to 15 are 250, and one
    // tick moves that run to 11 to 14.
    for (int x = 10; x <= 17; x++) EXPECT_EQ(get_pixel(x, 10), (x >= 12 && x <= 15) ? 250 : 246) << x;
    ants_tick();
    for (int x = 10; x <= 17; x++) EXPECT_EQ(get_pixel(x, 10), (x >= 11 && x <= 14) ? 250 : 246) << x;
}

TEST_F(Ants, RestorePutsBackExactlyWhatLayUnder) {
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 80; x++) put_pixel(x, y, (uint8_t)(x * 7 + y * 3));
    std::vector<uint8_t> before(surface, surface + SURFACE_W * 60);
    ants_save(5, 6, 70, 50);
    ants_draw(5, 6, 70, 50);
    EXPECT_EQ(ants_active, 1);
    ants_tick();
    ants_tick();
    ants_restore(5, 6, 70, 50);
    EXPECT_EQ(ants_active, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), surface));

    // Coinciding corners make a one-pixel frame with 1x1 strips.
    ants_save(30, 30, 30, 30);
    ants_draw(30, 30, 30, 30);
    EXPECT_EQ(block_width(ants_top), 1);
    EXPECT_EQ(block_height(ants_left), 1);
    ants_restore(30, 30, 30, 30);
    // The pattern gives 30 * 7 + 30 * 3 = 300 here, which the byte holds as 44.
    EXPECT_EQ(get_pixel(30, 30), before[30 * SURFACE_W + 30]);
}

TEST_F(Ants, ManyTicksBetweenPollsMoveOneStep) {
    tick_count = 2;
    read_input();
    EXPECT_EQ(ants_phase, 1);
    EXPECT_EQ(tick_count, 0);
    // No ticks are left by now, so a second poll must not step.
    read_input();
    EXPECT_EQ(ants_phase, 1);
}

// The ticks come about 18.2 times a second: in ten seconds of frames the ants step about 182 times.
TEST(AntsRun, StepRateFollowsTheTimerTick) {
    RunResult r = run_editor("wait 603\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_GE(ants_phase, 180);
    EXPECT_LE(ants_phase, 183);
}
