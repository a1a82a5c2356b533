// The PCX encoder and picture_save of a .PCX name: what they write, read back by our decoder and by Pillow.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/picture_file.h"
#include "files/pcx.h"
#include "files/pcx_fixtures.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/geometry.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Noise, every value alike (a quarter of them needing a run code of their own), and rows of runs
// of every length from 1 to 300 in values on both sides of 0xC0.
Bytes test_page() {
    Bytes page(256 * 256);
    // The fixed seed gives the same noise on each run, so a failure can be repeated. The cast
    // keeps the low 8 bits of each draw.
    std::mt19937 rng(5);
    for (int i = 0; i < 128 * 256; i++) page[i] = static_cast<uint8_t>(rng());
    // 0xBF is the last value that can stand in the file as itself. From 0xC0 on a byte reads as a
    // run code.
    const uint8_t values[] = {0x00, 0xBF, 0xC0, 0xFF, 0x3F};
    int length = 1, k = 0;
    for (int i = 128 * 256; i < 256 * 256; k++) {
        // Runs cross row ends freely. Lengths 1 to 255 fill 32640 of the 32768 bytes, and the
        // check on `i` cuts the next run to the 128 left.
        for (int j = 0; j < length && i < 256 * 256; j++) page[i++] = values[k % 5];
        length = length % 300 + 1;
    }
    return page;
}

// Components stay in 0..63, the 6-bit range that `widened` expects.
Bytes test_palette() {
    Bytes pal(768);
    std::mt19937 rng(6);
    for (uint8_t& c : pal) c = static_cast<uint8_t>(rng() % 64);
    return pal;
}

// Repeating the top two bits at the bottom makes the ends meet: 0 stays 0, 32 gives 128 | 2 = 130,
// and 63 gives 252 | 3 = 255.
uint8_t widened(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

}  // namespace

TEST(PcxEncode, DecodesToTheSamePageAndPalette) {
    Bytes pal = test_palette();
    Bytes one_colour(256 * 256, 0xC3);
    for (const Bytes& page : {test_page(), one_colour}) {
        Bytes file = pcx_encode(page.data(), pal.data());
        auto picture = std::make_unique<Picture>();
        ASSERT_EQ(pcx_decode(file.data(), file.size(), picture.get()), nullptr);
        EXPECT_TRUE(std::memcmp(picture->pixels, page.data(), page.size()) == 0);
        // The colours come back as the 6-bit values that went in, so decoding must undo the
        // encoder's widening to 8 bits.
        EXPECT_TRUE(std::memcmp(picture->colors, pal.data(), 768) == 0);
    }
}

// Checks the bytes themselves, since a mistake shared by encoder and decoder would pass the round
// trip above.
TEST(PcxEncode, HeaderRunsAndPalette) {
    struct Case {
        const char* what;
        Bytes line, coded;
    };
    auto repeat = [](int n, uint8_t v) { return Bytes(n, v); };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    Bytes ramp(256), ramp_coded;
    for (int i = 0; i < 256; i++) {
        ramp[i] = static_cast<uint8_t>(i);
        if (i >= 0xC0) ramp_coded.push_back(0xC1);
        ramp_coded.push_back(static_cast<uint8_t>(i));
    }
    // A run code is 0xC0 plus a count of at most 63, followed by the value. So 256 alike are four
    // runs of 63 (0xFF) and one of 4 (0xC4), and 253 zeros are four runs and a single 0, which
    // needs no code.
    const Case cases[] = {
        {"one colour: runs of 63 and the rest", repeat(256, 5), {0xFF, 5, 0xFF, 5, 0xFF, 5, 0xFF, 5, 0xC4, 5}},
        {"every value once: from 0xC0 on each in a run of one", ramp, ramp_coded},
        {"a run of 64 in a code's value, then 192 of 1", join({repeat(64, 0xC7), repeat(192, 1)}),
         {0xFF, 0xC7, 0xC1, 0xC7, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xC3, 1}},
        {"runs of two and singles", join({repeat(2, 7), repeat(1, 8), repeat(253, 0)}),
         {0xC2, 7, 8, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}},
    };
    Bytes pal(768);
    const uint8_t entry[4] = {0, 1, 32, 63};
    for (int i = 0; i < 768; i++) pal[i] = entry[i % 4];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes page;
        // All rows are alike, so each must code to the same bytes. In the one-colour case this
        // also shows that a run stops at the row's end.
        for (int y = 0; y < 256; y++) page.insert(page.end(), c.line.begin(), c.line.end());
        Bytes file = pcx_encode(page.data(), pal.data());
        // Header, coded rows, the 0x0C marker, then the palette. The offsets below rely on this
        // size, so a mismatch ends the test here.
        ASSERT_EQ(file.size(), 128 + 256 * c.coded.size() + 1 + 768);
        // Maker, version 5, run-length, 8 bits; Xmin, Ymin 0; Xmax, Ymax 255; one plane of 256 bytes.
        const uint8_t head[12] = {0x0A, 5, 1, 8, 0, 0, 0, 0, 255, 0, 255, 0};
        EXPECT_TRUE(std::memcmp(file.data(), head, 12) == 0);
        EXPECT_EQ(file[65], 1);
        EXPECT_EQ(file[66] | file[67] << 8, 256);
        for (int y = 0; y < 256; y++)
            ASSERT_TRUE(std::equal(c.coded.begin(), c.coded.end(), file.begin() + 128 + y * c.coded.size())) << y;
        const uint8_t* block = file.data() + file.size() - 768;
        EXPECT_EQ(block[-1], 0x0C);
        EXPECT_EQ(Bytes(block, block + 8), Bytes({0, 4, 130, 255, 0, 4, 130, 255}));
    }
}

// The page as it is on the screen and all 256 colours, saved and read back by Pillow.
TEST(PictureSavePcx, PillowReadsThePageAndThePalette) {
    if (!pillow_available()) GTEST_SKIP() << "/usr/bin/python3 with PIL is missing";
    reset_all();
    Bytes page = test_page(), pal = test_palette();
    // Page rows lie SURFACE_W bytes apart on the surface, so they are copied one at a time.
    for (int y = 0; y < 256; y++) std::memcpy(surface + (page_y + y) * SURFACE_W + page_x, &page[y * 256], 256);
    std::memcpy(palette, pal.data(), 768);
    std::string dir = make_temp_dir(), path = dir + "/SAVED.PCX";
    ASSERT_EQ(picture_save(path.c_str()), nullptr);
    // This must come before the dump, which is written into the same directory.
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"SAVED.PCX"}) << "a temporary file is left";

    std::string dump = dir + "/dump";
    std::string cmd = "/usr/bin/python3 " VELDINE_SOURCE_DIR "/tests/files/pillow_dump.py " + path + " " + dump;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string seen = read_file(dump);
    const std::string head = "PCX P 256 256\n";
    // The comparisons below read at fixed offsets, and this size keeps them inside `seen`.
    ASSERT_EQ(seen.size(), head.size() + 256 * 256 + 768);
    EXPECT_EQ(seen.substr(0, head.size()), head);
    EXPECT_TRUE(std::memcmp(seen.data() + head.size(), page.data(), page.size()) == 0) << "pixels";
    const uint8_t* seen_palette = reinterpret_cast<const uint8_t*>(seen.data()) + head.size() + page.size();
    for (int i = 0; i < 768; i++) ASSERT_EQ(seen_palette[i], widened(pal[i])) << "palette byte " << i;
}
