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
#include "support/same_surface.h"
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

// Teeth of WALL on every even column, rows 0..254; the gaps meet only in row 255. Every gap row
// is a run of its own, far more than 4000 runs in all.
TEST(FloodFill, StopsAfterFourThousandEntriesOnAComb) {
    reset_all();
    fill_page(OPEN);
    for (int px = 0; px < 256; px += 2)
        for (int py = 0; py < 255; ++py) put_pixel(page_x + px, page_y + py, WALL);
    flood_fill(page_x + 1, page_y + 255, PAINT);

    int painted = 0;
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) painted += page_pixel(px, py) == PAINT;
    // Entry 1 is the bottom row (256 pixels), which pushes one seed per gap from left to right.
    // The newest gap is filled first, one row per entry: 3999 entries fill the gaps 255 down to
    // 227 whole (255 rows each) and 174 rows of gap 225.
    EXPECT_EQ(painted, 256 + 15 * 255 + 174);
    for (int px = 1; px < 256; px += 2) {
        int in_gap = 0;
        for (int py = 0; py < 255; ++py) in_gap += page_pixel(px, py) == PAINT;
        EXPECT_EQ(in_gap, px >= 227 ? 255 : px == 225 ? 174 : 0) << "gap " << px;
    }
    for (int px = 0; px < 256; px += 2) EXPECT_EQ(page_pixel(px, 0), WALL);
    EXPECT_EQ(fill_count, 0);
}

// Full rows alternate with rows of one-pixel pockets, so pending seeds pile up past the stack's
// 4096 entries. Pushes beyond that are dropped; the fill stays on the page and only ever turns
// target pixels into the new colour. How much gets filled before the 4000 entries run out
// depends on exactly where the stack starts dropping: 21332 pixels with room for 4096 entries
// (18533 with one entry less or more).
TEST(FloodFill, FullStackDropsSeedsSafely) {
    reset_all();
    std::memset(surface, 7, sizeof surface);
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px)
            put_pixel(page_x + px, page_y + py, (py % 2 == 0 || px % 2 == 0) ? OPEN : WALL);
    std::vector<uint8_t> before(surface, surface + sizeof surface);
    flood_fill(page_x + 128, page_y + 128, PAINT);

    int painted = 0, wrong = 0;
    for (int y = 0; y < SURFACE_H; ++y)
        for (int x = 0; x < SURFACE_W; ++x) {
            size_t i = y * SURFACE_W + x;
            if (surface[i] == before[i]) continue;
            bool on_page = x >= page_x && x <= page_x + 255 && y >= page_y && y <= page_y + 255;
            if (on_page && before[i] == OPEN && surface[i] == PAINT) ++painted;
            else ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(painted, 21332);
    EXPECT_EQ(fill_count, 0);
}

// The fill as first written, kept to check the faster scans against: every pixel read through
// get_pixel, every push through one helper, each run painted pixel by pixel. Its own stack, so
// that the entries the two leave behind can be compared as well.
namespace first {

int16_t stack_x[4096], stack_y[4096];
int count = 0;
constexpr int NONE = -1;

void push(int16_t x, int16_t y) {
    if (count < 4096) {
        stack_x[count] = x;
        stack_y[count] = y;
        ++count;
    }
}

void scan_column(int16_t x, int16_t y, uint8_t target, int& prev_above, int& prev_below) {
    const int a = y > page_y ? get_pixel(x, y - 1) : NONE;
    const int b = y < page_y + 255 ? get_pixel(x, y + 1) : NONE;
    if (prev_above != target && a == target) push(x, y - 1);
    if (prev_below != target && b == target) push(x, y + 1);
    prev_above = a;
    prev_below = b;
}

void span(int16_t x, int16_t y, uint8_t colour, uint8_t target) {
    const int16_t left = page_x, right = page_x + 255, top = page_y, bottom = page_y + 255;
    if (get_pixel(x, y) != target) return;
    const int above0 = y > top ? get_pixel(x, y - 1) : NONE;
    const int below0 = y < bottom ? get_pixel(x, y + 1) : NONE;
    int prev_above = NONE, prev_below = NONE;
    int16_t xl = x;
    while (xl >= left && get_pixel(xl, y) == target) scan_column(xl--, y, target, prev_above, prev_below);
    prev_above = above0;
    prev_below = below0;
    int16_t xr = x;
    while (xr <= right && get_pixel(xr, y) == target) scan_column(xr++, y, target, prev_above, prev_below);
    set_color(colour);
    for (int i = xl + 1; i < xr; ++i) put_pixel(i, y, colour);
}

void flood_fill(int16_t x, int16_t y, uint8_t colour) {
    const uint8_t target = get_pixel(x, y);
    if (target == colour) return;
    count = 1;
    stack_x[0] = x;
    stack_y[0] = y;
    int taken = 0;
    while (count > 0 && taken < 4000) {
        --count;
        ++taken;
        span(stack_x[count], stack_y[count], colour, target);
    }
    count = 0;
}

}  // namespace first

// Random pages of walls and open areas at several densities, blobs, the comb that runs out of
// entries and the pockets that fill the stack, from seeds on the page and off it (beside it, in
// the surface's first and last rows, at a negative x, past the surface's end): the surface, the
// entries left on the stack and the current colour as the first fill leaves them.
TEST(FloodFill, MatchesTheFirstFill) {
    std::mt19937 random(14);
    auto noise = [&](int wall_percent) {
        return [&random, wall_percent](int, int) { return int(random() % 100) < wall_percent ? WALL : OPEN; };
    };
    struct Page {
        const char* name;
        std::function<uint8_t(int, int)> colour;
    };
    const Page pages[] = {
        {"sparse walls", noise(30)},
        {"walls near the threshold", noise(42)},
        {"dense walls", noise(55)},
        {"blobs", [](int px, int py) { return uint8_t(((px / 9) * 7 + (py / 5) * 3 + px * py / 97) % 3); }},
        {"comb", [](int px, int py) { return px % 2 == 0 && py < 255 ? WALL : OPEN; }},
        {"pockets", [](int px, int py) { return py % 2 == 0 || px % 2 == 0 ? OPEN : WALL; }},
        {"one colour", [](int, int) { return OPEN; }},
    };
    // The page's corners and points inside it, then points just outside it and far off.
    constexpr int X2 = page_x + 255, Y2 = page_y + 255;
    const int seeds[][2] = {{page_x, page_y}, {X2, Y2},      {page_x, Y2}, {X2, page_y},  {500, 150},
                            {page_x + 1, page_y + 1}, {page_x - 1, 100}, {700, 100}, {10, 0}, {600, 485},
                            {-5, 60}, {1100, 3}, {400, page_y - 1}, {400, Y2 + 1}};
    std::vector<uint8_t> start(SURFACE_W * SURFACE_H);
    for (const Page& page : pages)
        for (bool surround_open : {false, true})
            for (const auto& seed : seeds) {
                SCOPED_TRACE(testing::Message() << page.name << (surround_open ? ", open around" : "") << ", seed "
                                                << seed[0] << "," << seed[1]);
                reset_all();
                for (uint8_t& b : start) b = surround_open ? OPEN : random() % 4;
                for (int py = 0; py < 256; ++py)
                    for (int px = 0; px < 256; ++px)
                        start[(page_y + py) * SURFACE_W + page_x + px] = page.colour(px, py);
                std::memset(first::stack_x, 0, sizeof first::stack_x);
                std::memset(first::stack_y, 0, sizeof first::stack_y);
                std::memset(fill_stack_x, 0, sizeof fill_stack_x);
                std::memset(fill_stack_y, 0, sizeof fill_stack_y);
                uint8_t first_colour = 0;
                ASSERT_TRUE(same_surface(
                    start,
                    [&] {
                        set_color(0);
                        first::flood_fill(seed[0], seed[1], PAINT);
                        first_colour = get_color();
                    },
                    [&] {
                        set_color(0);
                        flood_fill(seed[0], seed[1], PAINT);
                    }));
                EXPECT_EQ(get_color(), first_colour);
                EXPECT_EQ(fill_count, 0);
                ASSERT_TRUE(std::equal(first::stack_x, first::stack_x + 4096, fill_stack_x));
                ASSERT_TRUE(std::equal(first::stack_y, first::stack_y + 4096, fill_stack_y));
            }
}

}  // namespace
