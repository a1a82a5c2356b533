// The map's files in and out of the editor's state: map_load with the tileset pictures it takes
// into the page and those it passes over, and the files it refuses.
#include "map/map_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/load_check.h"
#include "files/pcx_fixtures.h"
#include "map/map_view.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "support/e2e.h"

namespace {

// Pixel and palette entry of the pictures of make_tile_fixtures.py.
uint8_t tile_pixel(int x, int y) { return static_cast<uint8_t>((7 * x + 13 * y) % 256); }
uint8_t tile_color(int e, int k) { return static_cast<uint8_t>((k == 0 ? e : k == 1 ? 255 - e : 3 * e % 256) >> 2); }

// A 3 x 2 map in CSV whose first tileset's image is `image` ("" for a tileset in a .tsx file).
std::string small_map(const std::string& image) {
    std::string tileset = image.empty() ? R"(<tileset firstgid="1" source="page.tsx"/>)"
                                        : R"(<tileset firstgid="1" name="page" tilewidth="16" tileheight="16" )"
                                          R"(tilecount="256" columns="16"><image source=")" + image +
                                              R"(" width="256" height="256"/></tileset>)";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0">
 )" + tileset + R"(
 <layer id="1" name="Tile Layer 1" width="3" height="2"><data encoding="csv">
2,19,0,
256,1,0
</data></layer>
</map>
)";
}

bool small_map_loaded() {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            uint16_t want = 0;
            if (x == 0 && y == 0) want = 1;
            if (x == 1 && y == 0) want = 18;
            if (x == 0 && y == 1) want = 255;
            if (x == 1 && y == 1) want = 256;
            if (map_at(x, y) != want) return false;
        }
    return true;
}

struct MapLoad : ::testing::Test {
    static std::string dir;   // tiles/ holds the pictures, maps/ the maps
    static void SetUpTestSuite() {
        if (!pillow_available()) return;
        dir = make_temp_dir();
        std::string cmd = "/usr/bin/python3 " VELDINE_SOURCE_DIR "/tests/map/make_tile_fixtures.py " + dir + "/tiles";
        if (std::system(cmd.c_str()) != 0) dir.clear();
        mkdir((dir + "/maps").c_str(), 0700);
        mkdir((dir + "/tiles/dir.png").c_str(), 0700);
        mkfifo((dir + "/tiles/fifo.png").c_str(), 0600);
    }
    void SetUp() override {
        if (!pillow_available()) GTEST_SKIP() << "/usr/bin/python3 with PIL is missing";
        ASSERT_FALSE(dir.empty()) << "make_tile_fixtures.py failed";
    }
    // Loads `text` written as maps/NAME, in time (a blocking read fails the test).
    static const char* load(const std::string& name, const std::string& text, const char** note) {
        std::string path = dir + "/maps/" + name;
        write_file(path, text);
        const char* reason = "(blocked)";
        EXPECT_TRUE(returns_in_time([&] { reason = map_load(path.c_str(), note); }));
        return reason;
    }
};
std::string MapLoad::dir;

TEST_F(MapLoad, TheTilesetPictureGoesIntoThePageWhenItIsThePagesKind) {
    struct Case {
        std::string image;
        bool tiles;
    } cases[] = {
        {"../tiles/page.png", true},
        {"../tiles/page.pcx", true},
        {"../maps/../tiles/page.png", true},
        {dir + "/tiles/page.png", true},   // an absolute path as it is
        {"../tiles/rgb.png", false},       // colours, not indices
        {"../tiles/short.png", false},     // 256 x 255
        {"../tiles/wide.png", false},      // 257 x 256
        {"../tiles/wide.pcx", false},      // 320 x 200
        {"../tiles/missing.png", false},
        {"../tiles/dir.png", false},
        {"../tiles/fifo.png", false},      // no writer: must not wait for one
        {"page.png", false},               // not beside the map
        {"", false},                       // an external tileset: no picture named here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        Snapshot before = mark_and_snapshot();
        held_pattern = 18;
        const char* note = "?";
        const char* reason = load("MAP.TMX", small_map(c.image), &note);
        ASSERT_EQ(reason, nullptr) << reason;
        EXPECT_TRUE(small_map_loaded());
        if (!c.tiles) {
            EXPECT_STREQ(note, "CELLS ONLY");
            EXPECT_TRUE(snapshot() == before) << "the page or the palette changed";
            continue;
        }
        EXPECT_EQ(note, nullptr);
        EXPECT_EQ(outside_difference(before), "");
        int wrong = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                if (page_pixel(x, y) != tile_pixel(x, y) && wrong++ < 3) ADD_FAILURE() << "page pixel " << x << "," << y;
        for (int e = 0; e < 256; e++)
            for (int k = 0; k < 3; k++) {
                uint8_t want = e < 240 ? tile_color(e, k) : before.pal[3 * e + k];   // the UI colours stay
                ASSERT_EQ(palette[3 * e + k], want) << "entry " << e;
                ASSERT_EQ(color_table[3 * e + k], want) << "entry " << e << " on the display";
            }
        // The held pattern's picture is the new page's square (32, 16).
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) ASSERT_EQ(held_image[4 + 16 * y + x], tile_pixel(32 + x, 16 + y));
    }
}

TEST_F(MapLoad, AMapFileThatCannotBeReadChangesNothing) {
    std::string maps = dir + "/maps";
    mkdir((maps + "/DIR.TMX").c_str(), 0700);
    mkfifo((maps + "/FIFO.TMX").c_str(), 0600);
    // Too big is told by the size alone (a sparse file: no disk taken).
    int fd = open((maps + "/HUGE.TMX").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, (64 << 20) + 1), 0);
    close(fd);
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"MISSING.TMX", "CAN'T READ"}, {"DIR.TMX", "CAN'T READ"}, {"FIFO.TMX", "CAN'T READ"}, {"HUGE.TMX", "TOO BIG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Snapshot before = mark_and_snapshot();
        map_at(5, 5) = 77;
        std::string path = maps + "/" + c.name;
        const char* note = "?";
        const char* reason = nullptr;
        ASSERT_TRUE(returns_in_time([&] { reason = map_load(path.c_str(), &note); }));
        EXPECT_STREQ(reason, c.reason);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(map_at(5, 5), 77);
    }
}

}  // namespace
