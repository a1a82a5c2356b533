// PNG pictures into the page and the user colours, and the page out as a PNG.
#include "files/png_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "files/load_check.h"
#include "files/pcx.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/png_fixtures.h"
#include "platform/safe_write.h"
#include "support/e2e.h"
#include "ui/geometry.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// The components are as the palette holds them, in 6 bits. An array compares and sorts by value,
// so it can be matched with shown_color and kept in a set.
Rgb palette_entry(int e) { return {palette[3 * e], palette[3 * e + 1], palette[3 * e + 2]}; }


}  // namespace

// Every kind of picture lands on the page with no pixel on a UI colour and colour 0 around it;
// indexed pictures clear of entries 240..255 load exactly, others with at most 240 colours keep
// each colour exactly, and the rest report the colours that were reduced.
TEST(PageLoadPng, EveryKindLandsOnThePageInUserColours) {
    REQUIRE_PNG_FIXTURES();
    for (const std::string& name : png_fixture_names()) {
        SCOPED_TRACE(name);
        bool whole = false;
        Image want = png_fixture_expect(name, &whole);
        ASSERT_TRUE(whole);
        Snapshot before = mark_and_snapshot();
        int reduced = -1;
        ASSERT_EQ(load_at((png_fixture_dir() + "/" + name + ".png").c_str(), PICTURES_ANY, page_x, page_y, &reduced), nullptr);

        EXPECT_EQ(outside_difference(before), "");
        EXPECT_TRUE(std::memcmp(palette + 720, before.pal.data() + 720, 48) == 0) << "UI colours kept";
        EXPECT_TRUE(std::memcmp(color_table, palette, 768) == 0) << "all 256 entries loaded";
        int w = std::min(want.width, 256), h = std::min(want.height, 256);
        bool clear = want.indexed;
        std::set<Rgb> colors;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                clear = clear && want.pixels[static_cast<size_t>(y) * want.width + x] < 240;
                colors.insert(shown_color(want, x, y));
            }
        bool exact = clear || colors.size() <= 240;
        for (int py = 0; py < 256; py++)
            for (int px = 0; px < 256; px++) {
                uint8_t p = page_pixel(px, py);
                ASSERT_LT(p, 240) << px << ", " << py;
                if (px >= w || py >= h) {
                    ASSERT_EQ(p, 0) << "outside the picture at " << px << ", " << py;
                } else if (clear) {
                    ASSERT_EQ(p, want.pixels[static_cast<size_t>(py) * want.width + px]);
                } else if (exact) {
                    ASSERT_EQ(palette_entry(p), shown_color(want, px, py)) << px << ", " << py;
                }
            }
        if (clear) {
            for (size_t i = 0; i < 720; i++) {   // entries past the file's palette are black
                int file = i < want.palette.size() ? want.palette[i] >> 2 : 0;
                ASSERT_EQ(palette[i], file) << "entry " << i / 3;
            }
        }
        if (exact) {
            EXPECT_EQ(reduced, 0);
        } else {
            EXPECT_GE(reduced, static_cast<int>(colors.size()) - 240);
            EXPECT_LE(reduced, static_cast<int>(colors.size()));
        }

        // The same file gives the same page and colours again.
        Snapshot first = snapshot();
        mark_and_snapshot();
        ASSERT_EQ(load_at((png_fixture_dir() + "/" + name + ".png").c_str(), PICTURES_ANY, page_x, page_y, &reduced), nullptr);
        EXPECT_TRUE(snapshot() == first) << "not deterministic";
    }
}

TEST(PageLoadPng, RefusedFilesChangeNothing) {
    std::string dir = make_temp_dir();
    std::vector<uint8_t> pixels(64 * 64, 7), colors(768, 100);
    std::string good;
    ASSERT_TRUE(png_encode_indexed(64, 64, pixels.data(), 64, colors.data(), &good));
    std::string grey_row(2, '\0');
    struct Case { const char* name; std::string bytes; const char* reason; };
    const Case cases[] = {
        {"EMPTY.PNG", "", PNG_NOT_PNG},
        // Read as what its bytes begin as: a PCX of no kind there is.
        {"PCX.PNG", std::string("\x0A\x05\x01\x08", 4) + std::string(1000, '\0'), PCX_ODD_DEPTH},
        {"HALF.PNG", good.substr(0, good.size() / 2), PNG_NOT_PNG},
        {"NOEND.PNG", good.substr(0, good.size() - 1), PNG_NOT_PNG},
        {"WIDE.PNG", handmade(20000, 1, 8, 0, grey_row), PNG_TOO_BIG},
        {"VAST.PNG", handmade(16384, 16384, 8, 0, grey_row), PNG_TOO_BIG},
    };
    for (const Case& c : cases) write_file(dir + "/" + c.name, c.bytes);
    // A file too big to read whole is refused on its size alone (a sparse file: no disk taken).
    int fd = open((dir + "/HUGE.PNG").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, good.data(), good.size()), static_cast<ssize_t>(good.size()));
    ASSERT_EQ(ftruncate(fd, (64 << 20) + 1), 0);
    close(fd);
    ASSERT_EQ(mkfifo((dir + "/PIPE.PNG").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir + "/DIR.PNG").c_str(), 0700), 0);

    std::vector<std::pair<std::string, const char*>> files = {
        {"HUGE.PNG", PNG_TOO_BIG}, {"PIPE.PNG", PNG_CANT_READ}, {"DIR.PNG", PNG_CANT_READ},
        {"MISSING.PNG", WRITE_NO_FILE}, {"/dev/zero", PNG_CANT_READ}};
    for (const Case& c : cases) files.push_back({c.name, c.reason});
    for (const auto& [name, reason] : files) {
        SCOPED_TRACE(name);
        Snapshot before = mark_and_snapshot();
        int reduced = 12345;
        const char* got = nullptr;
        std::string path = name[0] == '/' ? name : dir + "/" + name;
        if (!returns_in_time([path, &got, &reduced] { got = load_at(path.c_str(), PICTURES_ANY, page_x, page_y, &reduced); })) {
            int w = open((dir + "/PIPE.PNG").c_str(), O_WRONLY | O_NONBLOCK);   // let the blocked reader go
            if (w >= 0) close(w);
            FAIL() << "the load blocked";
        }
        EXPECT_STREQ(got, reason);
        EXPECT_TRUE(snapshot() == before) << "something changed";
        EXPECT_EQ(reduced, 12345);
    }
    // The same picture whole loads.
    int reduced = -1;
    write_file(dir + "/GOOD.PNG", good);
    EXPECT_EQ(load_at((dir + "/GOOD.PNG").c_str(), PICTURES_ANY, page_x, page_y, &reduced), nullptr);
    EXPECT_EQ(page_pixel(63, 63), 7);
    EXPECT_EQ(page_pixel(64, 0), 0);
}

namespace {

// Pillow's reading of a PNG file: "MODE W H ENTRIES", the pixels, then the palette.
std::string pillow_reads(const std::string& png) {
    std::string out = png + ".pillow";
    std::string cmd = "/usr/bin/python3 -c '"
                      "import sys\n"
                      "from PIL import Image\n"
                      "im = Image.open(sys.argv[1])\n"
                      "pal = im.getpalette() or []\n"
                      "head = \"%s %d %d %d\\n\" % (im.mode, im.width, im.height, len(pal) // 3)\n"
                      "open(sys.argv[2], \"wb\").write(head.encode() + im.tobytes() + bytes(pal))\n"
                      "' " + png + " " + out;
    // If Python fails, the result is empty and can't equal the expected text, so the calling test
    // fails.
    return std::system(cmd.c_str()) == 0 ? read_file(out) : "";
}

// The page row by row from the top, one byte a pixel. Pillow's tobytes gives an indexed picture in
// the same order, so the two can be compared directly.
std::string page_bytes() {
    std::string page;
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) page += static_cast<char>(page_pixel(px, py));
    return page;
}

}  // namespace

// The page with every index, UI colours too, and all 256 palette entries widened to 8 bits.
TEST(PageSavePng, PillowReadsThePageAndTheWholePalette) {
    if (!pillow_available()) GTEST_SKIP() << "/usr/bin/python3 with PIL is missing";
    Snapshot before = mark_and_snapshot();
    std::string path = make_temp_dir() + "/PAGE.PNG";
    ASSERT_EQ(picture_save(path.c_str()), nullptr);
    EXPECT_TRUE(snapshot() == before) << "saving changed the screen or the palette";

    std::string file = read_file(path);
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[24], 8) << "bit depth";
    EXPECT_EQ(file[25], 3) << "colour type: indexed";
    std::string widened;
    for (int i = 0; i < 768; i++) widened += static_cast<char>((palette[i] << 2) | (palette[i] >> 4));
    EXPECT_TRUE(pillow_reads(path) == "P 256 256 256\n" + page_bytes() + widened);
}

// A saved page loads back as it was, and the user colours with it; the UI colours stay.
TEST(PageSavePng, SavedPageLoadsBackExactly) {
    mark_and_snapshot();
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++)
            surface[(page_y + py) * SURFACE_W + page_x + px] = static_cast<uint8_t>((px * 3 + py) % 240);
    std::string page = page_bytes();
    std::vector<uint8_t> user(palette, palette + 720);
    std::string path = make_temp_dir() + "/PAGE.PNG";
    ASSERT_EQ(picture_save(path.c_str()), nullptr);

    Snapshot before = mark_and_snapshot();
    int reduced = -1;
    ASSERT_EQ(load_at(path.c_str(), PICTURES_ANY, page_x, page_y, &reduced), nullptr);
    EXPECT_EQ(reduced, 0);
    EXPECT_TRUE(page_bytes() == page);
    EXPECT_TRUE(std::memcmp(palette, user.data(), 720) == 0) << "user colours";
    EXPECT_TRUE(std::memcmp(palette + 720, before.pal.data() + 720, 48) == 0) << "UI colours";
    EXPECT_EQ(outside_difference(before), "");
}

TEST(PageSavePng, RefusedWritesLeaveNoFileBehind) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/DIR.PNG").c_str(), 0700), 0);
    for (const std::string& path : {dir + "/DIR.PNG", dir + "/MISSING/PAGE.PNG"}) {
        SCOPED_TRACE(path);
        mark_and_snapshot();
        EXPECT_NE(picture_save(path.c_str()), nullptr);
    }
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"DIR.PNG"}) << "a temporary file was left";
    EXPECT_TRUE(names_in(dir + "/DIR.PNG").empty());
}
