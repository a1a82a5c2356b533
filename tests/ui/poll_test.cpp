// The grid-step hot key with the arrow resting on the selector, end to end through the headless host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e.h"
#include "ui/input.h"

namespace {

std::vector<uint8_t> shown() {
    std::vector<uint8_t> v;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) v.push_back(pixel(x, y));
    return v;
}

// The key redraws the selector under the cursor: the main cursor in the main loop, the map
// cursor in the map editor (there carrying a pattern whose image covers the selector too). When
// the cursor moves on, the screen is the one of the same key pressed with the cursor elsewhere.
TEST(Poll, GridStepKeyUnderTheCursorLeavesNoOldHighlight) {
    struct Case { const char* name; std::string setup, away; } cases[] = {
        {"main loop", "", "mouse 200 420\nwait 2\n"},
        {"map editor, a pattern held", "key F8\nwait 3\nclick left 399 28\nwait 2\n", "mouse 200 300\nwait 2\n"},
    };
    for (const Case& c : cases) {
        for (const char* key : {"Grave", "Tilde"}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << key);
            const std::string press = std::string("key ") + key + "\nwait 2\n";
            ASSERT_EQ(run_editor("wait 5\n" + c.setup + "mouse 110 352\nwait 2\n" + press + c.away).status, 0);
            EXPECT_EQ(snap_step, 8);
            std::vector<uint8_t> on_selector = shown();
            ASSERT_EQ(run_editor("wait 5\n" + c.setup + c.away + press + c.away).status, 0);
            EXPECT_TRUE(on_selector == shown());
        }
    }
}

}  // namespace
