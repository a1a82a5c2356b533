#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "app/startup.h"
#include "files/browser.h"
#include "files/pcx_fixtures.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "support/e2e.h"

TEST(Startup, FailedChecksPrintTheirMessageAndEndWithStatusZero) {
    struct { const char* option; const char* message; } cases[] = {
        {"--headless-fail=mouse", "mouse drv not found\n"},
        {"--headless-fail=memory", "out of memory\n"},
        {"--headless-fail=vesa", "VESA driver not found or 640*480*256 not supported.\n"},
        {"--headless-fail=rowwidth", "Unable to obtain virtual screen width.\n"},
    };
    for (auto& c : cases) {
        RunResult r = run_editor("wait 5\n", {c.option});
        EXPECT_EQ(r.status, 0) << c.option;
        EXPECT_EQ(r.out, c.message) << c.option;
        EXPECT_EQ(frame_count, 0u) << c.option;   // nothing was drawn or shown
        EXPECT_EQ(mode_get(), MODE_TEXT) << c.option;
    }
    RunResult r = run_binary({"--headless", "--headless-fail=vesa"}, "wait 3\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "VESA driver not found or 640*480*256 not supported.\n");
}

TEST(Startup, ClosingLineAndTheVesaArgument) {
    REQUIRE_PCX_FIXTURES();
    // A first argument that is not "vesa" in some case is a picture to start with.
    std::string dir = make_temp_dir();
    write_file(dir + "/x", read_file(pcx_fixture_dir() + "/P64X64.PCX"));
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"vesa"}, {"VESA"}, {"Vesa"}, {"x", "VESA"}}) {
        RunResult r = run_editor_in(dir, "wait 4\nkey Esc\nwait 3\n", args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "vga card no : 0");
        bool skip = !args.empty() && (args[0] == "vesa" || args[0] == "VESA");
        EXPECT_EQ(skip_detection, skip ? 1 : 0) << (args.empty() ? "" : args[0]);
    }
    RunResult r = run_binary({"--headless"}, "wait 4\nkey Alt+X\nwait 30\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vga card no : 0");
}

TEST(Startup, StartScreenPlacesAndColours) {
    ASSERT_EQ(run_editor("wait 5\n").status, 0);
    struct { int x, y, colour; } spots[] = {
        {0, 479, 240}, {639, 479, 240}, {600, 345, 240},     // background
        {226, 0, 242}, {243, 12, 242}, {228, 2, 15}, {241, 10, 15},   // swatch frame and colour
        {373, 18, 242}, {632, 277, 242}, {373, 277, 242},   // page frame
        {400, 100, 0}, {630, 275, 0},                        // the page, cleared
        {8, 20, 242}, {328, 340, 242}, {8, 340, 242},        // zoom window outline
        {110, 355, 245}, {140, 355, 240}, {170, 355, 240},   // "1D" highlighted
        {350, 20, 254}, {351, 21, 246},                      // the cursor arrow at (350, 20)
        {352, 20, 240}, {353, 26, 240},                      // its colour-0 pixels leave the background
    };
    for (auto& s : spots) EXPECT_EQ(pixel(s.x, s.y), s.colour) << s.x << "," << s.y;

    for (int i = 1; i < 16; i++)   // the cursor arrow covers part of row 0
        if (i != 12) {
            EXPECT_TRUE(icon_at(354, 20 + 16 * i, i)) << i;
        }
    EXPECT_TRUE(icon_at(354, 212, 28));   // the line icon covers row 12
    EXPECT_TRUE(icon_at(335, 290, 23));
    EXPECT_TRUE(icon_at(335, 312, 24));
    for (int k = 0; k < 4; k++) EXPECT_TRUE(icon_at(10 + 16 * k, 350, 19 + k));
    EXPECT_TRUE(icon_at(355, 332, 16));
    EXPECT_TRUE(icon_at(387, 332, 18));
    EXPECT_TRUE(icon_at(377, 350, 15));
    EXPECT_TRUE(icon_at(377 + 16 * 15, 350 + 16 * 7, 15));

    // UI colours in the display's table.
    const uint8_t ui[16][3] = {{0, 22, 14},  {56, 56, 56}, {40, 40, 40}, {16, 16, 16}, {8, 8, 56},  {8, 56, 8},
                               {56, 8, 8},   {32, 8, 8},   {8, 32, 8},   {8, 8, 32},   {48, 48, 0}, {56, 24, 56},
                               {56, 56, 56}, {0, 0, 0},    {63, 63, 63}, {11, 22, 33}};
    EXPECT_EQ(std::memcmp(color_table + 240 * 3, ui, sizeof ui), 0);
}

// The first listing is read once the first picture is shown, before the script's step at that
// frame (the first after start-up's two), and its count kept as the browser's own.
TEST(Startup, FirstDirectoryListingIsCounted) {
    std::string dir = make_temp_dir();
    for (const char* f : {"a.pcx", "B.PCX", "notes.txt"}) write_file(dir + "/" + f, "");
    mkdir((dir + "/sub").c_str(), 0755);
    ASSERT_EQ(run_editor_in(dir, "wait 2\nstate " + dir + "/first.json\nwait 3\n").status, 0);
    EXPECT_EQ(entry_count, 4);   // B.PCX, a.pcx, .., sub
    EXPECT_NE(read_file(dir + "/first.json").find("\"entry_count\": 4,"), std::string::npos);
}
