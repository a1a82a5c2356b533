// Pictures into banks for each console: every cell of one bank of the console's, one shared
// colour 0, colours at the console's depth, the console's tiles, the same page for the same
// picture, and a close likeness.
#include "files/bank_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "doc/console.h"
#include "files/export.h"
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

std::unique_ptr<Picture> import(const Image& image, int console, bool dither) {
    auto page = std::make_unique<Picture>();
    std::memset(page.get(), 0xEE, sizeof *page);
    bank_import(image, console, dither, 0, page.get());
    return page;
}

// The 8-bit value of level t at `depth` bits, as the console shows it.
int level_shown(int t, int depth) { return (t * 255 + ((1 << depth) - 1) / 2) / ((1 << depth) - 1); }

// The 8-bit colour a page pixel shows on the console: each 6-bit component c is the RGB panel's
// c / 2, cut to the console's depth as the export cuts it.
std::array<int, 3> page_shows(const Picture& page, int x, int y, int console = CONSOLE_FIRST) {
    const uint8_t* e = page.colors + 3 * page.pixels[y * PAGE_SIZE + x];
    int depth = consoles[console].colour_depth;
    std::array<int, 3> c;
    for (int a = 0; a < 3; a++) c[a] = level_shown(e[a] >> 1 >> (5 - depth), depth);
    return c;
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

double psnr(const Image& image, const Picture& page, int console) {
    int w = std::min(image.width, PAGE_SIZE), h = std::min(image.height, PAGE_SIZE);
    double squares = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            auto want = source(image, x, y), got = page_shows(page, x, y, console);
            for (int a = 0; a < 3; a++) squares += (want[a] - got[a]) * (want[a] - got[a]);
        }
    return squares == 0 ? INFINITY : 10 * std::log10(255.0 * 255 * 3 * w * h / squares);
}

// The rule the import promises, checked on the page it made of a w x h picture for `console`: no
// pixel of 240..255; every pixel of a cell in the cell's one bank, colour 0 included, and that bank
// one of the console's; beyond the picture colour 0 of the cell's bank, and 0 in the cells it does
// not reach; colour 0 of every bank the same colour; every colour one the console shows exactly (a
// 5-bit value, the even 6-bit 2v, whose bits below the console's depth repeat its top bits, so the
// RGB panel shows the console's colour as nearly as it can); and the export takes the page as it
// is, within the console's palettes and tiles.
void expect_bank_valid(const Picture& page, int w, int h, int console = CONSOLE_FIRST) {
    const Console& k = consoles[console];
    int banks = std::min(15, k.palettes);
    for (int cy = 0; cy < 32; cy++)
        for (int cx = 0; cx < 32; cx++) {
            int bank = page.pixels[cy * 8 * PAGE_SIZE + cx * 8] >> 4;
            for (int y = cy * 8; y < cy * 8 + 8; y++)
                for (int x = cx * 8; x < cx * 8 + 8; x++) {
                    uint8_t p = page.pixels[y * PAGE_SIZE + x];
                    ASSERT_LT(p, 240) << x << ", " << y;
                    ASSERT_EQ(p >> 4, bank) << x << ", " << y;
                    ASSERT_LT(bank, banks) << x << ", " << y;
                    bool beyond = x >= std::min(w, PAGE_SIZE) || y >= std::min(h, PAGE_SIZE);
                    if (beyond) {
                        ASSERT_EQ(p & 15, 0) << x << ", " << y;
                    }
                    if ((x & ~7) >= w || (y & ~7) >= h) {
                        ASSERT_EQ(p, 0) << x << ", " << y;
                    }
                }
        }
    int steps = (1 << k.colour_depth) - 1;
    for (int i = 0; i < 48 * banks; i++) {
        ASSERT_EQ(page.colors[i] % 2, 0) << "entry " << i / 3;
        int v = page.colors[i] / 2, t = v >> (5 - k.colour_depth);
        ASSERT_EQ(v, (t * 31 + steps / 2) / steps) << "entry " << i / 3;
    }
    for (int b = 1; b < banks; b++) ASSERT_EQ(std::memcmp(page.colors, page.colors + 48 * b, 3), 0) << "bank " << b;
    ExportOptions options;
    options.target = console;
    ExportResult result;
    export_encode(page.pixels, page.colors, options, "T", &result);
    ASSERT_EQ(result.reason, "");
    ASSERT_LE(result.summary.tiles, k.tile_limit);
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
            auto page = import(image, CONSOLE_FIRST, dither);
            expect_bank_valid(*page, image.width, image.height);
            auto again = import(image, CONSOLE_FIRST, dither);
            EXPECT_EQ(std::memcmp(page.get(), again.get(), sizeof *page), 0);
        }
        for (int console = 1; console < CONSOLE_COUNT; console++) {
            SCOPED_TRACE(name + " for " + consoles[console].option);
            expect_bank_valid(*import(image, console, false), image.width, image.height, console);
        }
    }
}

// Pictures made here for the edges, for every console: one pixel, a size off the cell grid, one
// colour, a picture wider and taller than the page, with alpha, and many colours in cells of which
// no two are alike, more than any console holds tiles for.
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
    for (const Case& c : cases)
        for (int console = 0; console < CONSOLE_COUNT; console++) {
            SCOPED_TRACE(std::string(c.name) + " for " + consoles[console].option);
            Image image = rgba_picture(c.w, c.h, c.at);
            auto page = import(image, console, false);
            expect_bank_valid(*page, c.w, c.h, console);
            expect_bank_valid(*import(image, console, true), c.w, c.h, console);
            if (std::string(c.name) == "one colour") {
                EXPECT_EQ(page->reduced, 1) << "no console shows 134 exactly";
                // The nearest colour the console shows, the shared one, on every pixel.
                int depth = consoles[console].colour_depth;
                std::array<int, 3> want;
                for (int a = 0; a < 3; a++) {
                    int v = c.at(0, 0)[a], best = 0;
                    for (int t = 1; t < 1 << depth; t++)
                        if (std::abs(level_shown(t, depth) - v) < std::abs(level_shown(best, depth) - v)) best = t;
                    want[a] = level_shown(best, depth);
                }
                for (int i = 0; i < PAGE_SIZE * PAGE_SIZE; i++) {
                    ASSERT_EQ(page_shows(*page, i % PAGE_SIZE, i / PAGE_SIZE, console), want) << i;
                    ASSERT_EQ(page->pixels[i] & 15, 0) << i;
                }
            }
        }
}

// Game art drawn from the colours a console shows: six groups of tiles, each of its own 12
// colours, over one backdrop colour that every group shows too. On each console of six banks or
// more the banks give it back exactly, the backdrop is colour 0 of every cell's bank, and no
// colour counts as reduced.
TEST(BankImport, TilesOfFewPalettesComeBackExactly) {
    for (const char* option : {"gba", "snes", "pce"}) {
        SCOPED_TRACE(option);
        int console = console_find(option), depth = consoles[console].colour_depth, top = (1 << depth) - 1;
        auto shown = [&](int v) { return level_shown(v % (top + 1), depth); };
        auto color_of = [&](int group, int i, int a) { return shown(group * 5 + i * (a + 2) * 3 + a * 11); };
        const std::array<int, 3> backdrop = {shown(1), shown(2), shown(top)};
        Image image = rgba_picture(256, 256, [&](int x, int y) {
            int group = ((x / 16) * 7 + (y / 16) * 3) % 6;
            int i = (x * 3 + y * 5 + x * y) % 13;   // 12 colours and the backdrop
            if (i == 12) return std::array<int, 4>{backdrop[0], backdrop[1], backdrop[2], 255};
            return std::array<int, 4>{color_of(group, i, 0), color_of(group, i, 1), color_of(group, i, 2), 255};
        });
        auto page = import(image, console, false);
        expect_bank_valid(*page, 256, 256, console);
        EXPECT_EQ(psnr(image, *page, console), INFINITY);
        EXPECT_EQ(page->reduced, 0);
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++)
                if (source(image, x, y) == backdrop) {
                    ASSERT_EQ(page->pixels[y * PAGE_SIZE + x] & 15, 0) << x << ", " << y;
                }
    }
}

// A smooth field of many colours keeps a close likeness; dithering changes pixels but not the rule.
TEST(BankImport, SmoothPictureKeepsALikeness) {
    Image image = rgba_picture(256, 256, [](int x, int y) {
        return std::array<int, 4>{x, y, (x + 2 * y) / 3, 255};
    });
    auto plain = import(image, CONSOLE_FIRST, false), dithered = import(image, CONSOLE_FIRST, true);
    EXPECT_GT(psnr(image, *plain, CONSOLE_FIRST), 33);
    EXPECT_GT(psnr(image, *dithered, CONSOLE_FIRST), 30);
    EXPECT_NE(std::memcmp(plain->pixels, dithered->pixels, sizeof plain->pixels), 0);
}

// Dithering adds no dots where the plain import already shows the picture within the console's
// rounding: flat areas of colours off every console's levels (each within half a level of one)
// come out dithered exactly as they do plain, on every console.
TEST(BankImport, DitherLeavesFlatAreasClean) {
    Image image = rgba_picture(256, 256, [](int x, int y) {
        static const std::array<int, 4> areas[4] = {{19, 134, 250, 255}, {200, 60, 90, 255}, {3, 3, 3, 255}, {128, 128, 255, 255}};
        return areas[(x >= 100) + 2 * (y >= 77)];
    });
    for (int console = 0; console < CONSOLE_COUNT; console++) {
        SCOPED_TRACE(consoles[console].option);
        auto plain = import(image, console, false), dithered = import(image, console, true);
        EXPECT_EQ(std::memcmp(plain->pixels, dithered->pixels, sizeof plain->pixels), 0);
        for (int y = 0; y < 256; y++)   // and the plain page is flat there: each area one colour
            for (int x = 0; x < 256; x++)
                ASSERT_EQ(page_shows(*plain, x, y, console), page_shows(*plain, x < 100 ? 0 : 255, y < 77 ? 0 : 255, console))
                    << x << ", " << y;
    }
}
