// Pictures into banks: every cell of one bank of 0..14, one shared colour 0, 5-bit colours, the
// same page for the same picture, and a close likeness.
#include "files/bank_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/dac.h"
#include "platform/png_fixtures.h"

namespace {

Image rgba_picture(int w, int h, const std::function<std::array<int, 4>(int, int)>& at) {
    Image image;
    image.width = w, image.height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int v : at(x, y)) image.pixels.push_back(static_cast<uint8_t>(v));
    return image;
}

std::unique_ptr<Picture> import(const Image& image, bool dither) {
    auto page = std::make_unique<Picture>();
    std::memset(page.get(), 0xEE, sizeof *page);
    bank_import(image, dither, page.get());
    return page;
}

// The 8-bit colour a page pixel shows.
std::array<int, 3> page_shows(const Picture& page, int x, int y) {
    const uint8_t* e = page.colors + 3 * page.pixels[y * PAGE_SIZE + x];
    return {component_8bit(e[0]), component_8bit(e[1]), component_8bit(e[2])};
}

// The 8-bit colour the picture has at (x, y), alpha over black.
std::array<int, 3> source(const Image& image, int x, int y) {
    size_t at = static_cast<size_t>(y) * image.width + x;
    std::array<int, 3> c = {0, 0, 0};
    for (int a = 0; a < 3; a++) {
        if (image.indexed) {
            c[a] = 3 * image.pixels[at] < image.palette.size() ? image.palette[3 * image.pixels[at] + a] : 0;
        } else {
            c[a] = (image.pixels[4 * at + a] * image.pixels[4 * at + 3] + 127) / 255;
        }
    }
    return c;
}

double psnr(const Image& image, const Picture& page) {
    int w = std::min(image.width, PAGE_SIZE), h = std::min(image.height, PAGE_SIZE);
    double squares = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            auto want = source(image, x, y), got = page_shows(page, x, y);
            for (int a = 0; a < 3; a++) squares += (want[a] - got[a]) * (want[a] - got[a]);
        }
    return squares == 0 ? INFINITY : 10 * std::log10(255.0 * 255 * 3 * w * h / squares);
}

// The rule the import promises, checked on the page it made of a w x h picture: no pixel of
// 240..255; every pixel of a cell in the cell's one bank, colour 0 included; beyond the picture
// colour 0 of the cell's bank, and 0 in the cells it does not reach; colour 0 of every bank the same colour; every colour at 5 bits (even 6-bit values).
void expect_bank_valid(const Picture& page, int w, int h) {
    for (int cy = 0; cy < 32; cy++)
        for (int cx = 0; cx < 32; cx++) {
            int bank = page.pixels[cy * 8 * PAGE_SIZE + cx * 8] >> 4;
            for (int y = cy * 8; y < cy * 8 + 8; y++)
                for (int x = cx * 8; x < cx * 8 + 8; x++) {
                    uint8_t p = page.pixels[y * PAGE_SIZE + x];
                    ASSERT_LT(p, 240) << x << ", " << y;
                    ASSERT_EQ(p >> 4, bank) << x << ", " << y;
                    bool beyond = x >= std::min(w, PAGE_SIZE) || y >= std::min(h, PAGE_SIZE);
                    if (beyond) {
                        ASSERT_EQ(p & 15, 0) << x << ", " << y;
                    }
                    if ((x & ~7) >= w || (y & ~7) >= h) {
                        ASSERT_EQ(p, 0) << x << ", " << y;
                    }
                }
        }
    for (int i = 0; i < 240 * 3; i++) ASSERT_EQ(page.colors[i] % 2, 0) << "entry " << i / 3;
    for (int k = 1; k < 15; k++) ASSERT_EQ(std::memcmp(page.colors, page.colors + 48 * k, 3), 0) << "bank " << k;
}

}  // namespace

// Every kind of PNG the decoder gives (indexed with entries past 240 and missing ones, grey, RGB,
// alpha, 16-bit, small and larger than the page), with and without dithering: a valid page, and
// the same page again from the same picture.
TEST(BankImport, EveryFixtureGivesAValidPageTwiceAlike) {
    REQUIRE_PNG_FIXTURES();
    for (const std::string& name : png_fixture_names()) {
        bool whole = false;
        Image image = png_fixture_expect(name, &whole);
        ASSERT_TRUE(whole) << name;
        for (bool dither : {false, true}) {
            SCOPED_TRACE(name + (dither ? " dithered" : ""));
            auto page = import(image, dither);
            expect_bank_valid(*page, image.width, image.height);
            auto again = import(image, dither);
            EXPECT_EQ(std::memcmp(page.get(), again.get(), sizeof *page), 0);
        }
    }
}

// Pictures made here for the edges: one pixel, a size off the cell grid, one colour, a picture
// wider and taller than the page, with alpha, and many colours.
TEST(BankImport, EdgePicturesGiveValidPages) {
    struct Case {
        const char* name;
        int w, h;
        std::function<std::array<int, 4>(int, int)> at;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, [](int, int) { return std::array<int, 4>{200, 10, 30, 255}; }},
        {"13x7", 13, 7, [](int x, int y) { return std::array<int, 4>{x * 19, y * 36, 90, 255}; }},
        {"one colour", 256, 256, [](int, int) { return std::array<int, 4>{19, 134, 250, 255}; }},
        {"300x270", 300, 270, [](int x, int y) { return std::array<int, 4>{x % 256, y % 256, (x ^ y) & 255, 255}; }},
        {"alpha", 64, 64, [](int x, int y) { return std::array<int, 4>{255, 128, 0, (x + y) * 2}; }},
        {"noise", 256, 256,
         [](int x, int y) {
             unsigned v = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
             return std::array<int, 4>{static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), 255};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image = rgba_picture(c.w, c.h, c.at);
        auto page = import(image, false);
        expect_bank_valid(*page, c.w, c.h);
        expect_bank_valid(*import(image, true), c.w, c.h);
        if (std::string(c.name) == "one colour") {
            EXPECT_EQ(page->reduced, 1) << "134 is not a 5-bit value";
            // The nearest 5-bit colour, the shared one, on every pixel.
            for (int i = 0; i < PAGE_SIZE * PAGE_SIZE; i++) {
                ASSERT_EQ(page_shows(*page, i % PAGE_SIZE, i / PAGE_SIZE), (std::array<int, 3>{16, 130, 251})) << i;
                ASSERT_EQ(page->pixels[i] & 15, 0) << i;
            }
        }
    }
}

// Game art drawn from 5-bit colours: six groups of tiles, each of its own 12 colours, over one
// backdrop colour that every group shows too. The banks give it back exactly, the backdrop is
// colour 0 of every cell's bank, and no colour counts as reduced.
TEST(BankImport, TilesOfFewPalettesComeBackExactly) {
    auto shown5 = [](int v) { return component_8bit(static_cast<uint8_t>(2 * v)); };
    auto color_of = [&](int group, int i, int a) { return shown5((group * 5 + i * (a + 2) * 3 + a * 11) % 32); };
    const std::array<int, 3> backdrop = {shown5(1), shown5(2), shown5(9)};
    Image image = rgba_picture(256, 256, [&](int x, int y) {
        int group = ((x / 16) * 7 + (y / 16) * 3) % 6;
        int i = (x * 3 + y * 5 + x * y) % 13;   // 12 colours and the backdrop
        if (i == 12) return std::array<int, 4>{backdrop[0], backdrop[1], backdrop[2], 255};
        return std::array<int, 4>{color_of(group, i, 0), color_of(group, i, 1), color_of(group, i, 2), 255};
    });
    auto page = import(image, false);
    expect_bank_valid(*page, 256, 256);
    EXPECT_EQ(psnr(image, *page), INFINITY);
    EXPECT_EQ(page->reduced, 0);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            if (source(image, x, y) == backdrop) {
                ASSERT_EQ(page->pixels[y * PAGE_SIZE + x] & 15, 0) << x << ", " << y;
            }
}

// A smooth field of many colours keeps a close likeness; dithering changes pixels but not the rule.
TEST(BankImport, SmoothPictureKeepsALikeness) {
    Image image = rgba_picture(256, 256, [](int x, int y) {
        return std::array<int, 4>{x, y, (x + 2 * y) / 3, 255};
    });
    auto plain = import(image, false), dithered = import(image, true);
    EXPECT_GT(psnr(image, *plain), 33);
    EXPECT_GT(psnr(image, *dithered), 30);
    EXPECT_NE(std::memcmp(plain->pixels, dithered->pixels, sizeof plain->pixels), 0);
}
