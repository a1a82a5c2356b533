// Pictures onto the page's 240 user colours: indexed ones as they are (but for pixels of the UI
// colours that show other colours), few colours exactly, many through the median cut.
#include "files/color_reduce.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/png_fixtures.h"
#include "ui/colors.h"

namespace {

using Rgb = std::array<uint8_t, 3>;
using Rgba = std::array<uint8_t, 4>;

Rgba rgba(int r, int g, int b, int a = 255) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

Image rgba_image(int w, int h, const std::function<Rgba(int, int)>& at) {
    Image image;
    image.width = w, image.height = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (uint8_t v : at(x, y)) image.pixels.push_back(v);
    return image;
}

Image indexed_image(int w, int h, int entries, const std::function<uint8_t(int, int)>& at) {
    Image image;
    image.width = w, image.height = h, image.indexed = true;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) image.pixels.push_back(at(x, y));
    for (int i = 0; i < entries; i++)   // all 256 entries distinct at 6 bits
        for (int v : {i % 64 * 4 + 1, i / 64 * 16 + 2, 255 - i}) image.palette.push_back(static_cast<uint8_t>(v));
    return image;
}

Rgb entry(const Picture& page, int e) {
    return {page.colors[3 * e], page.colors[3 * e + 1], page.colors[3 * e + 2]};
}

std::unique_ptr<Picture> reduce(const Image& image) {
    auto page = std::make_unique<Picture>();
    std::memset(page.get(), 0xEE, sizeof *page);
    picture_reduce(image, page.get());
    return page;
}

// The page holds a picture of w x h (cut to 256) with no UI colour, and colour 0 around it.
void expect_placed(const Picture& page, int w, int h) {
    for (int y = 0; y < PAGE_SIZE; y++)
        for (int x = 0; x < PAGE_SIZE; x++) {
            uint8_t p = page.pixels[y * PAGE_SIZE + x];
            ASSERT_LT(p, REDUCE_COLORS) << x << ", " << y;
            if (x >= w || y >= h) {
                ASSERT_EQ(p, 0) << "outside the picture at " << x << ", " << y;
            }
        }
}

int distance(const Rgb& a, const Rgb& b) {
    int d = 0;
    for (int k = 0; k < 3; k++) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

}  // namespace

TEST(ColorReduce, IndexedPicturesClearOfTheUiColoursGoInAsTheyAre) {
    struct Case { int w, h, entries; };
    for (Case c : {Case{10, 7, 100}, Case{300, 270, 256}, Case{256, 256, 240}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Image image = indexed_image(c.w, c.h, c.entries, [](int x, int y) { return (x * 3 + y * 7) % 240; });
        auto page = reduce(image);
        expect_placed(*page, c.w, c.h);
        EXPECT_EQ(page->reduced, 0);
        for (int y = 0; y < std::min(c.h, 256); y++)
            for (int x = 0; x < std::min(c.w, 256); x++) ASSERT_EQ(page->pixels[y * 256 + x], (x * 3 + y * 7) % 240);
        for (int i = 0; i < 240 * 3; i++)   // entries past the file's palette are black
            ASSERT_EQ(page->colors[i], i < c.entries * 3 ? image.palette[i] >> 2 : 0) << i;
    }
}

// Up to 240 colours, whatever the kind of picture, each keeps an exact entry; from 241 on the cut
// takes over. Colours are told apart at the palette's 6 bits.
TEST(ColorReduce, FewColoursKeepExactEntriesInTheOrderTheyAppear) {
    struct Case {
        const char* what;
        Image image;
        int colors;
    };
    auto numbered = [](int n) {   // colour k of n, each distinct at 6 bits; the low bits vary too
        return [n](int x, int y) {
            int k = (x + 17 * y) % n;
            return rgba((k % 8) * 36 + (x & 3), (k / 8) * 8 + (y & 3), 200 - (k % 5) * 4);
        };
    };
    Case cases[] = {
        {"one colour", rgba_image(40, 30, [](int, int) { return rgba(9, 99, 199); }), 1},
        {"240 colours", rgba_image(256, 256, numbered(240)), 240},
        {"240 colours, wider than the page", rgba_image(400, 100, numbered(240)), 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = reduce(c.image);
        expect_placed(*page, c.image.width, c.image.height);
        EXPECT_EQ(page->reduced, 0);
        std::set<Rgb> seen;
        int w = std::min(c.image.width, 256), h = std::min(c.image.height, 256);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                Rgb want = shown_color(c.image, x, y);
                ASSERT_EQ(entry(*page, page->pixels[y * 256 + x]), want) << x << ", " << y;
                seen.insert(want);
            }
        EXPECT_EQ(static_cast<int>(seen.size()), c.colors);
        EXPECT_EQ(entry(*page, 0), shown_color(c.image, 0, 0)) << "the first colour met is entry 0";
        for (int e = c.colors; e < 240; e++) ASSERT_EQ(entry(*page, e), (Rgb{0, 0, 0})) << e;
    }
}

// Many colours: every pixel takes the nearest entry of the cut, `reduced` counts exactly the colours
// that found no equal entry, and the same picture always gives the same page.
TEST(ColorReduce, ManyColoursTakeTheNearestEntryOfTheirOwnCut) {
    struct Case {
        const char* what;
        Image image;
        int max_distance;   // worst squared distance, 6-bit units, of a pixel from its entry
    };
    Case cases[] = {
        {"241 colours", rgba_image(241, 10, [](int x, int) { return rgba(x % 16 * 4, x / 16 * 4, 7); }), 1},
        {"300 colours", rgba_image(256, 256, [](int x, int y) {
             int k = (x * 7 + y * 13) % 300;
             return rgba((k % 10) * 25, (k / 10) * 8, (k * 11) % 256); }), 16},
        {"a smooth field of 6144 colours", rgba_image(256, 256, [](int x, int y) { return rgba(x, y, (x + y) / 2); }),
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = reduce(c.image);
        expect_placed(*page, c.image.width, c.image.height);
        std::set<Rgb> colors, exact;
        int worst = 0;
        int w = std::min(c.image.width, 256), h = std::min(c.image.height, 256);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                Rgb want = shown_color(c.image, x, y);
                int got = page->pixels[y * 256 + x], best = 0;
                for (int e = 1; e < 240; e++)
                    if (distance(want, entry(*page, e)) < distance(want, entry(*page, best))) best = e;
                ASSERT_EQ(got, best) << "not the nearest entry at " << x << ", " << y;
                colors.insert(want);
                if (distance(want, entry(*page, got)) == 0) exact.insert(want);
                worst = std::max(worst, distance(want, entry(*page, got)));
            }
        ASSERT_GT(colors.size(), 240u);
        EXPECT_EQ(page->reduced, static_cast<int>(colors.size() - exact.size()));
        EXPECT_GE(page->reduced, static_cast<int>(colors.size()) - 240);
        EXPECT_LE(worst, c.max_distance);
        auto again = reduce(c.image);
        EXPECT_EQ(std::memcmp(page.get(), again.get(), sizeof *page), 0) << "not deterministic";
    }
}

// An indexed picture keeps its indices. Where its entries 240..255 are the UI colours, as in every
// picture the editor writes, its pixels of 240..255 stay too; elsewhere only those move, each onto
// the nearest entry of the bank its cell's other pixels use (colour 0 of a bank counts for none),
// or of all the user colours where they use none.
TEST(ColorReduce, IndexedPicturesKeepTheirIndicesButForUiPixelsOfOtherColours) {
    // Cell column cx uses bank cx % 15 (colours 1..4 of it); some cells hold pixels of 250 and 251.
    auto pixel = [](int x, int y) -> uint8_t {
        if (x / 8 == 2 && y / 8 == 1) return 251;                   // a cell of UI pixels only
        if (x / 8 == 3 && y / 8 == 1) return x % 8 == 0 ? 250 : 0;  // UI pixels beside colour 0 only
        if ((x % 8 == 1 && y % 8 == 1) || (x == 250 && y == 3)) return x % 16 ? 250 : 251;
        return static_cast<uint8_t>(16 * (x / 8 % 15) + 1 + y % 4);
    };
    Image foreign = indexed_image(256, 256, 256, pixel);
    Image written_here = foreign;
    for (int k = 0; k < 16; k++)
        for (int a = 0; a < 3; a++)
            written_here.palette[3 * (240 + k) + a] = static_cast<uint8_t>(ui_colors[k][a] << 2 | ui_colors[k][a] >> 4);

    auto here = reduce(written_here);
    for (int i = 0; i < 256 * 256; i++) ASSERT_EQ(here->pixels[i], pixel(i % 256, i / 256)) << i;
    EXPECT_FALSE(here->renumbered);
    EXPECT_EQ(here->reduced, 0);

    auto page = reduce(foreign);
    for (int i = 0; i < 768; i++) ASSERT_EQ(page->colors[i], foreign.palette[i] >> 2) << i;
    std::set<int> inexact;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            const int p = pixel(x, y), got = page->pixels[y * 256 + x];
            if (p < 240) {
                ASSERT_EQ(got, p) << x << ", " << y;
                continue;
            }
            const bool banked = !(x / 8 == 2 && y / 8 == 1) && !(x / 8 == 3 && y / 8 == 1);
            const int first = banked ? 16 * (x / 8 % 15) : 0, count = banked ? 16 : 240;
            const Rgb want = entry(*page, p);
            int best = first;
            for (int e = first; e < first + count; e++)
                if (distance(want, entry(*page, e)) < distance(want, entry(*page, best))) best = e;
            ASSERT_EQ(got, best) << x << ", " << y;
            if (entry(*page, got) != want) inexact.insert(p);
        }
    EXPECT_TRUE(page->renumbered);
    EXPECT_EQ(page->reduced, static_cast<int>(inexact.size()));
    EXPECT_EQ(page->reduced, 2);
}

TEST(ColorReduce, AlphaIsCompositedOverBlack) {
    const Rgba pixels[] = {
        {255, 255, 255, 0}, {200, 100, 40, 128}, {255, 128, 4, 255}, {255, 255, 255, 1}, {12, 200, 96, 254}};
    const Rgb want[] = {{0, 0, 0}, {25, 12, 5}, {63, 32, 1}, {0, 0, 0}, {3, 49, 24}};
    Image image = rgba_image(5, 1, [&](int x, int) { return pixels[x]; });
    auto page = reduce(image);
    for (int x = 0; x < 5; x++) EXPECT_EQ(entry(*page, page->pixels[x]), want[x]) << x;
}
