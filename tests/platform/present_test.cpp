#include "platform/present.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/display.h"

TEST(PresentConvert, WidensSixBitComponentsAndKeepsFullAlpha) {
    struct Case {
        uint8_t r, g, b;
        uint32_t argb;
    } cases[] = {
        {0, 0, 0, 0xFF000000},
        {63, 63, 63, 0xFFFFFFFF},
        {1, 16, 32, 0xFF044182},   // 1 -> 4, 16 -> 65, 32 -> 130
        {63, 0, 21, 0xFFFF0055},
        {64 + 5, 128, 255, 0xFF1400FF},   // the DAC keeps the low six bits only
    };
    for (const Case& c : cases) {
        uint8_t entry[3] = {c.r, c.g, c.b};
        EXPECT_EQ(present_argb(entry), c.argb) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(PresentConvert, ReadsShownRowsThroughTheTable) {
    std::vector<uint8_t> screen(SURFACE_W * SURFACE_H, 0);
    std::vector<uint8_t> table(768, 0);
    std::vector<uint32_t> argb(SHOWN_W * SHOWN_H, 0x12345678);
    table[3 * 7 + 0] = 63;          // 7: red
    table[3 * 200 + 2] = 63;        // 200: blue
    table[3 * 255 + 1] = 32;        // 255: half green
    screen[0] = 7;
    screen[639] = 200;              // last shown pixel of row 0
    screen[640] = 255;              // not shown: must not reach row 1
    screen[1 * SURFACE_W] = 255;    // first pixel of row 1
    screen[479 * SURFACE_W + 639] = 7;
    screen[480 * SURFACE_W] = 200;  // below the shown area

    present_convert(screen.data(), table.data(), argb.data());

    EXPECT_EQ(argb[0], 0xFFFF0000u);
    EXPECT_EQ(argb[639], 0xFF0000FFu);
    EXPECT_EQ(argb[640], 0xFF008200u);
    EXPECT_EQ(argb[641], 0xFF000000u);
    EXPECT_EQ(argb[479 * SHOWN_W + 639], 0xFFFF0000u);
    EXPECT_EQ(argb[479 * SHOWN_W + 638], 0xFF000000u);
    // Every pixel was written: nothing of the fill pattern is left.
    for (uint32_t p : argb) ASSERT_NE(p, 0x12345678u);
}

namespace {

struct Changes {
    std::vector<uint8_t> screen = std::vector<uint8_t>(SURFACE_W * SURFACE_H, 0);
    std::vector<uint8_t> shown = std::vector<uint8_t>(SHOWN_W * SHOWN_H, 0);
    std::vector<ShownRect> take(int max = 64) {
        std::vector<ShownRect> rects(max);
        rects.resize(present_changes(screen.data(), shown.data(), rects.data(), max));
        return rects;
    }
    void set(int x, int y, uint8_t c) { screen[y * SURFACE_W + x] = c; }
};

}  // namespace

static std::ostream& operator<<(std::ostream& o, const ShownRect& r) {
    return o << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

// What changed comes out as rectangles of whole 16x16 squares; runs of squares in one row
// merge with the same run in the row above.
TEST(PresentChanges, CoverWhatChangedInWholeSquares) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pixels;
        std::vector<ShownRect> rects;
    };
    auto frame = [](int x0, int y0, int x1, int y1) {
        std::vector<std::pair<int, int>> p;
        for (int x = x0; x <= x1; x++) p.insert(p.end(), {{x, y0}, {x, y1}});
        for (int y = y0; y <= y1; y++) p.insert(p.end(), {{x0, y}, {x1, y}});
        return p;
    };
    std::vector<std::pair<int, int>> column, row;
    for (int y = 0; y < SHOWN_H; y++) column.push_back({0, y});
    for (int x = 0; x < SHOWN_W; x++) row.push_back({x, 5});
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {{100, 50}}, {{96, 48, 16, 16}}},
        {"the last shown pixel", {{639, 479}}, {{624, 464, 16, 16}}},
        {"beside the shown area only", {{640, 10}, {700, 479}, {5, 480}}, {}},
        {"a column", column, {{0, 0, 16, 480}}},
        {"a row", row, {{0, 0, 640, 16}}},
        {"a frame: top, two sides, bottom", frame(100, 100, 300, 300),
         {{96, 96, 208, 16}, {96, 112, 16, 176}, {288, 112, 16, 176}, {96, 288, 208, 16}}},
    };
    for (const Case& c : cases) {
        Changes ch;
        for (auto [x, y] : c.pixels) ch.set(x, y, 9);
        EXPECT_EQ(ch.take(), c.rects) << c.what;
        EXPECT_TRUE(ch.take().empty()) << c.what << ": shown is up to date";
        for (int y = 0; y < SHOWN_H; y++)
            ASSERT_EQ(0, std::memcmp(&ch.shown[y * SHOWN_W], &ch.screen[y * SURFACE_W], SHOWN_W)) << c.what;
    }
}

// More rectangles than allowed become one around all of them.
TEST(PresentChanges, TooManyRectanglesBecomeOne) {
    Changes ch;
    for (int i = 0; i < 10; i++) ch.set(40 * i + 20, 30 * i + 3, 1);   // ten squares, none touching
    EXPECT_EQ(ch.take(4), (std::vector<ShownRect>{{16, 0, 368, 288}}));
}

// Each pixel becomes a scale x scale square at its place in the output; nothing else is written.
TEST(PresentConvert, RectanglesScaleIntoTheirPlace) {
    std::vector<uint8_t> screen(SURFACE_W * SURFACE_H, 0);
    uint32_t lookup[256];
    for (int i = 0; i < 256; i++) lookup[i] = 0xFF000000u | (uint32_t)i;
    screen[20 * SURFACE_W + 30] = 5;
    screen[21 * SURFACE_W + 31] = 6;
    for (int scale : {1, 2, 3}) {
        const int pitch = SHOWN_W * scale + 7;   // rows wider than the picture
        std::vector<uint32_t> out((size_t)pitch * SHOWN_H * scale, 1);
        present_rect(screen.data(), lookup, {30, 20, 2, 2}, out.data(), pitch, scale);
        auto at = [&](int x, int y) { return out[(size_t)y * pitch + x]; };
        for (int dy = 0; dy < 2 * scale; dy++)
            for (int dx = 0; dx < 2 * scale; dx++) {
                int sx = 30 + dx / scale, sy = 20 + dy / scale;
                uint32_t want = 0xFF000000u | screen[sy * SURFACE_W + sx];
                EXPECT_EQ(at(30 * scale + dx, 20 * scale + dy), want) << "scale " << scale;
            }
        size_t written = 0;
        for (uint32_t p : out) written += p != 1;
        EXPECT_EQ(written, (size_t)4 * scale * scale) << "scale " << scale;
    }
}
