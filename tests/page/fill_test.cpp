// Flood fill on fixtures drawn straight into the page.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "page/pen.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/geometry.h"

namespace {

constexpr uint8_t WALL = 5, OPEN = 0, PAINT = 9;

void fill_page(uint8_t c) {
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) put_pixel(page_x + px, page_y + py, c);
}

// '#' is WALL, '.' is OPEN (the target), 'o' is PAINT; the art's top-left is page pixel (0, 0).
uint8_t art_colour(char ch) { return ch == '#' ? WALL : ch == 'o' ? PAINT : OPEN; }

void draw_art(const std::vector<std::string>& rows) {
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            put_pixel(page_x + x, page_y + y, art_colour(rows[y][x]));
}

std::vector<std::string> read_art(int w, int h) {
    std::vector<std::string> rows(h, std::string(w, '?'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t c = page_pixel(x, y);
            rows[y][x] = c == WALL ? '#' : c == PAINT ? 'o' : c == OPEN ? '.' : '?';
        }
    return rows;
}

struct ArtCase {
    const char* name;
    int seed_x, seed_y;
    std::vector<std::string> before, after;
};

const ArtCase art_cases[] = {
    {"winding corridor, enclosed pocket, corner-only neighbour",
     1, 1,
     {"############",
      "#......#...#",
      "#.####.#.#.#",
      "#.#..#.#.#.#",
      "#.#..#...#.#",
      "#.####.###.#",
      "#......#...#",
      "#######.####",
      "######...###",
      "############"},
     {"############",
      "#oooooo#ooo#",
      "#o####o#o#o#",
      "#o#..#o#o#o#",
      "#o#..#ooo#o#",
      "#o####o###o#",
      "#oooooo#ooo#",
      "#######.####",
      "######...###",
      "############"}},
    {"blocks touching at corners stay apart",
     1, 1,
     {"######",
      "#..###",
      "#..###",
      "###..#",
      "###..#",
      "######"},
     {"######",
      "#oo###",
      "#oo###",
      "###..#",
      "###..#",
      "######"}},
    {"seed in the middle of a cross reaches all four arms",
     3, 3,
     {"#######",
      "###.###",
      "###.###",
      "#.....#",
      "###.###",
      "###.###",
      "#######"},
     {"#######",
      "###o###",
      "###o###",
      "#ooooo#",
      "###o###",
      "###o###",
      "#######"}},
};

TEST(FloodFill, FillsExactlyTheFourConnectedArea) {
    for (const ArtCase& c : art_cases) {
        SCOPED_TRACE(c.name);
        reset_all();
        fill_page(WALL);
        draw_art(c.before);
        flood_fill(page_x + c.seed_x, page_y + c.seed_y, PAINT);
        EXPECT_EQ(read_art(c.after[0].size(), c.after.size()), c.after);
        EXPECT_EQ(fill_count, 0);
    }
}

TEST(FloodFill, WholePageFromAnySeedStopsAtThePageEdges) {
    const int seeds[][2] = {{0, 0}, {255, 255}, {0, 255}, {255, 0}, {128, 77}};
    for (const auto& s : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << s[0] << "," << s[1]);
        reset_all();
        // The whole surface has the seed's colour, so only the page bounds stop the fill.
        std::memset(surface, 3, sizeof surface);
        flood_fill(page_x + s[0], page_y + s[1], PAINT);
        int painted = 0, outside_changed = 0;
        for (int y = 0; y < SURFACE_H; ++y)
            for (int x = 0; x < SURFACE_W; ++x) {
                bool on_page = x >= page_x && x <= page_x + 255 && y >= page_y && y <= page_y + 255;
                uint8_t c = surface[y * SURFACE_W + x];
                if (on_page) painted += c == PAINT;
                else outside_changed += c != 3;
            }
        EXPECT_EQ(painted, 65536);
        EXPECT_EQ(outside_changed, 0);
    }
}

TEST(FloodFill, SeedAlreadyInTheColourPaintsNothing) {
    reset_all();
    fill_page(WALL);
    draw_art(art_cases[0].before);
    std::vector<uint8_t> before(surface, surface + sizeof surface);
    flood_fill(page_x + 1, page_y + 1, OPEN);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), surface));
}

// The 4-connected area of the seed's colour, worked out pixel by pixel with a queue: the page as
// the fill must leave it.
std::vector<uint8_t> filled_by_queue(const std::vector<uint8_t>& page, int sx, int sy, uint8_t colour) {
    std::vector<uint8_t> out = page;
    const uint8_t target = page[sy * 256 + sx];
    if (target == colour) return out;
    std::vector<int> queue = {sy * 256 + sx};
    out[queue[0]] = colour;
    for (size_t i = 0; i < queue.size(); ++i) {
        const int x = queue[i] % 256, y = queue[i] / 256;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next)
            if (n[0] >= 0 && n[0] < 256 && n[1] >= 0 && n[1] < 256 && out[n[1] * 256 + n[0]] == target) {
                out[n[1] * 256 + n[0]] = colour;
                queue.push_back(n[1] * 256 + n[0]);
            }
    }
    return out;
}

struct Shape {
    const char* name;
    std::function<uint8_t(int, int)> colour;
};

// Pages whose areas need many runs: the background between the teeth of a comb of one-pixel
// columns, joined only along the bottom row; solid even rows between rows of one-pixel pockets
// (a checkerboard of walls on the odd rows); a true checkerboard, whose squares touch only at
// corners; one-pixel corridors winding up and down the page; nested rings each open at one place.
// Each is filled whole from a
// seed, with every pixel around the area and off the page as it was.
TEST(FloodFill, AreasOfAnyShapeFillWhole) {
    const Shape shapes[] = {
        {"comb", [](int px, int py) { return px % 2 == 0 && py < 255 ? WALL : OPEN; }},
        {"checkerboard of pockets", [](int px, int py) { return py % 2 == 0 || px % 2 == 0 ? OPEN : WALL; }},
        {"checkerboard", [](int px, int py) { return (px + py) % 2 ? WALL : OPEN; }},
        {"winding corridors", [](int px, int py) {
             if (px % 2 == 0) return OPEN;                                   // the corridors
             return (px % 4 == 1 ? py == 255 : py == 0) ? OPEN : WALL;        // joined at alternate ends
         }},
        {"nested rings, each open at one place", [](int px, int py) {
             const int ring = std::min(std::min(px, py), std::min(255 - px, 255 - py));
             const bool gap = px == ring + 1 && py == ring;   // each wall ring open one step in
             return ring % 2 == 1 && !gap ? WALL : OPEN;
         }},
    };
    struct Seed { int x, y; long filled; };
    const std::vector<std::pair<const Shape*, Seed>> cases = {
        {&shapes[0], {1, 255, 256 + 128 * 255}},
        {&shapes[0], {255, 0, 256 + 128 * 255}},
        {&shapes[1], {128, 128, 65536 - 128 * 128}},
        {&shapes[1], {0, 1, 65536 - 128 * 128}},
        {&shapes[2], {10, 10, 1}},
        {&shapes[3], {0, 0, 65536 / 2 + 128}},
        {&shapes[4], {0, 0, 33088}},
        {&shapes[4], {126, 126, 33088}},
    };
    for (const auto& [shape, seed] : cases) {
        SCOPED_TRACE(testing::Message() << shape->name << ", seed " << seed.x << "," << seed.y);
        reset_all();
        std::memset(surface, OPEN, sizeof surface);   // the surround has the target colour too
        std::vector<uint8_t> page(65536);
        for (int py = 0; py < 256; ++py)
            for (int px = 0; px < 256; ++px) put_pixel(page_x + px, page_y + py, page[py * 256 + px] = shape->colour(px, py));
        flood_fill(page_x + seed.x, page_y + seed.y, PAINT);
        const std::vector<uint8_t> want = filled_by_queue(page, seed.x, seed.y, PAINT);
        long painted = 0, wrong = 0, outside = 0;
        for (int y = 0; y < SURFACE_H; ++y)
            for (int x = 0; x < SURFACE_W; ++x) {
                const uint8_t c = surface[y * SURFACE_W + x];
                if (!on_page(x, y)) {
                    outside += c != OPEN;
                    continue;
                }
                painted += c == PAINT;
                wrong += c != want[(y - page_y) * 256 + x - page_x];
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(painted, seed.filled);
    }
}

// Random pages of walls and open areas at several densities and blobs of three colours, from seeds
// at the page's corners and inside it: the area the queue finds, nothing more. A seed off the page
// (beside it, in the surface's first and last rows, at a negative x, past the surface's end)
// changes nothing at all.
TEST(FloodFill, MatchesAQueueFillAndIgnoresSeedsOffThePage) {
    std::mt19937 random(14);
    auto noise = [&](int wall_percent) {
        return [&random, wall_percent](int, int) { return int(random() % 100) < wall_percent ? WALL : OPEN; };
    };
    const Shape pages[] = {
        {"sparse walls", noise(30)},
        {"walls near the threshold", noise(42)},
        {"dense walls", noise(55)},
        {"blobs", [](int px, int py) { return uint8_t(((px / 9) * 7 + (py / 5) * 3 + px * py / 97) % 3); }},
    };
    constexpr int X2 = page_x + 255, Y2 = page_y + 255;
    const int seeds[][2] = {{page_x, page_y}, {X2, Y2}, {page_x, Y2}, {X2, page_y}, {500, 150}, {page_x + 1, page_y + 1},
                            {page_x - 1, 100}, {X2 + 1, 100}, {10, 0}, {600, 485}, {-5, 60}, {1100, 3},
                            {400, page_y - 1}, {400, Y2 + 1}};
    std::vector<uint8_t> surround(sizeof surface);
    for (uint8_t& b : surround) b = random() % 4;
    for (const Shape& shape : pages)
        for (const auto& seed : seeds) {
            SCOPED_TRACE(testing::Message() << shape.name << ", seed " << seed[0] << "," << seed[1]);
            reset_all();
            std::memcpy(surface, surround.data(), surround.size());
            std::vector<uint8_t> page(65536);
            for (int py = 0; py < 256; ++py)
                for (int px = 0; px < 256; ++px) put_pixel(page_x + px, page_y + py, page[py * 256 + px] = shape.colour(px, py));
            const std::vector<uint8_t> before(surface, surface + sizeof surface);
            flood_fill(seed[0], seed[1], PAINT);
            std::vector<uint8_t> want = before;
            if (on_page(seed[0], seed[1])) {
                const std::vector<uint8_t> filled = filled_by_queue(page, seed[0] - page_x, seed[1] - page_y, PAINT);
                for (int py = 0; py < 256; ++py)
                    for (int px = 0; px < 256; ++px) want[(page_y + py) * SURFACE_W + page_x + px] = filled[py * 256 + px];
            }
            ASSERT_TRUE(std::equal(want.begin(), want.end(), surface));
        }
}

}  // namespace
