// The PCX loader against pictures written and decoded by Pillow (make_pcx_fixtures.py).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "files/load_check.h"
#include "files/pcx.h"
#include "files/pcx_fixtures.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "support/e2e.h"

namespace {

constexpr int PX = 375, PY = 20;

std::string page_difference(const std::string& expected) {
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) {
            uint8_t want = static_cast<uint8_t>(expected[py * 256 + px]);
            uint8_t got = surface[(PY + py) * SURFACE_W + PX + px];
            if (want != got) {
                std::ostringstream s;
                s << "page (" << px << ", " << py << ") is " << int(got) << ", want " << int(want);
                return s.str();
            }
        }
    return "";
}

std::vector<std::pair<std::string, bool>> manifest() {
    std::vector<std::pair<std::string, bool>> rows;
    std::ifstream in(pcx_fixture_dir() + "/manifest.txt");
    std::string name, what;
    while (in >> name >> what) rows.push_back({name, what == "loads"});
    return rows;
}

bool load_returns(const std::string& path) {
    return returns_in_time([path] { pcx_load(path.c_str(), PX, PY); });
}

}  // namespace

TEST(PcxLoad, PicturesMatchPillowAndBadFilesChangeNothing) {
    REQUIRE_PCX_FIXTURES();
    auto rows = manifest();
    ASSERT_GE(rows.size(), 20u);
    for (const auto& [name, loads] : rows) {
        SCOPED_TRACE(name);
        Snapshot before = mark_and_snapshot();
        std::string base = pcx_fixture_dir() + "/" + name;
        pcx_load((base + ".PCX").c_str(), PX, PY);

        EXPECT_EQ(outside_difference(before), "");
        if (!loads) {
            EXPECT_TRUE(std::memcmp(surface, before.screen.data(), sizeof surface) == 0);
            EXPECT_TRUE(std::memcmp(palette, before.pal.data(), 768) == 0);
            EXPECT_TRUE(std::memcmp(color_table, before.dac.data(), 768) == 0);
            continue;
        }
        EXPECT_EQ(page_difference(read_file(base + ".page")), "");
        std::string pal = read_file(base + ".pal");
        ASSERT_EQ(pal.size(), 720u);
        EXPECT_TRUE(std::memcmp(palette, pal.data(), 720) == 0) << "user colours";
        EXPECT_TRUE(std::memcmp(palette + 720, before.pal.data() + 720, 48) == 0) << "UI colours kept";
        EXPECT_TRUE(std::memcmp(color_table, palette, 768) == 0) << "all 256 entries loaded";
    }
}

TEST(PcxLoad, PaletteComponentsAreShiftedToSixBits) {
    REQUIRE_PCX_FIXTURES();
    mark_and_snapshot();
    pcx_load((pcx_fixture_dir() + "/P64X64.PCX").c_str(), PX, PY);
    // The fixture's entry 7 is (255, 128, 3), entry 1 is (1, 254, 37).
    EXPECT_EQ(palette[21], 63);
    EXPECT_EQ(palette[22], 32);
    EXPECT_EQ(palette[23], 0);
    EXPECT_EQ(palette[3], 0);
    EXPECT_EQ(palette[4], 63);
    EXPECT_EQ(palette[5], 9);
}

TEST(PcxLoad, TruncatedDataLeavesTheRestOfThePageBlack) {
    REQUIRE_PCX_FIXTURES();
    mark_and_snapshot();
    pcx_load((pcx_fixture_dir() + "/TRUNC.PCX").c_str(), PX, PY);
    // The data runs out some 28 rows into the 320x200 picture; nothing past it is drawn, and
    // certainly no runs of colour 255 from reading past the end.
    for (int py = 40; py < 256; py++)
        for (int px = 0; px < 256; px++) ASSERT_EQ(page_pixel(px, py), 0) << px << ", " << py;
    EXPECT_NE(page_pixel(10, 0), 0);
}

TEST(PcxLoad, OnlyRegularFilesAreRead) {
    std::string dir = make_temp_dir();
    std::string fifo = dir + "/PIPE.PCX", folder = dir + "/DIR.PCX", dangling = dir + "/GONE.PCX";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink((dir + "/nowhere.pcx").c_str(), dangling.c_str()), 0);
    for (const std::string& path : {fifo, folder, dangling, dir + "/MISSING.PCX", std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        Snapshot before = mark_and_snapshot();
        bool returned = load_returns(path);
        if (!returned) {
            // Give the blocked reader a writer so it can finish, then report.
            int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) close(w);
            FAIL() << "pcx_load blocked";
        }
        EXPECT_TRUE(std::memcmp(surface, before.screen.data(), sizeof surface) == 0);
        EXPECT_TRUE(std::memcmp(palette, before.pal.data(), 768) == 0);
    }
}

TEST(PcxLoad, PicturePlacedAtTheSurfaceEdgeStaysInsideTheBuffer) {
    REQUIRE_PCX_FIXTURES();
    mark_and_snapshot();
    std::string page = read_file(pcx_fixture_dir() + "/P256.page");
    pcx_load((pcx_fixture_dir() + "/P256.PCX").c_str(), 900, 300);
    // Like put_pixel, a row running past x 1023 goes on in the next surface row, and rows past
    // the buffer's end are dropped.
    EXPECT_EQ(surface[300 * SURFACE_W + 900], static_cast<uint8_t>(page[0]));
    EXPECT_EQ(surface[SURFACE_W * SURFACE_H - 1], static_cast<uint8_t>(page[185 * 256 + 123]));
}

// A file padded with far more count-0 runs than any picture can need is read only up to that
// limit: the load returns with the page cleared and the palette taken from the file's end.
TEST(PcxLoad, DataBeyondWhatAnyPictureNeedsIsNotRead) {
    std::string dir = make_temp_dir();
    std::string header(128, '\0');
    header[0] = 0x0A; header[1] = 5; header[2] = 1; header[3] = 8;
    header[10] = 0; header[11] = 0;                 // Ymax 0: one row
    header[66] = 1; header[67] = 0;                 // one byte per line
    std::string filler;
    for (int i = 0; i < 9 * 1024 * 1024; i++) filler += std::string("\xC0\x00", 2);   // 18 MiB of empty runs
    std::string pal(768, '\0');
    pal[3] = (char)252;                             // entry 1 red 252 -> 63
    write_file(dir + "/PAD.PCX", header + filler + "\x05" + pal);
    Snapshot before = mark_and_snapshot();
    pcx_load((dir + "/PAD.PCX").c_str(), PX, PY);
    EXPECT_EQ(outside_difference(before), "");
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) ASSERT_EQ(page_pixel(px, py), 0);
    EXPECT_EQ(palette[3], 63);
    unlink((dir + "/PAD.PCX").c_str());
}
