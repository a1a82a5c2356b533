#include "files/color_reduce.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "doc/palette_store.h"
#include "ui/cell_banks.h"
#include "ui/colors.h"

namespace {

struct Color {
    uint8_t c[3];     // 0..63
    uint32_t count;   // pixels of this colour
};

// A box of the median cut: a run of `colors` and the sums that rank and split it.
struct Box {
    int first, last;   // colors[first, last)
    int64_t pixels;
    int64_t spread[3];   // pixels times the variance along each axis: exact, so ties are exact
    double error;        // the box's squared error about its mean
};

Box box_of(const std::vector<Color>& colors, int first, int last) {
    Box box = {first, last, 0, {0, 0, 0}, 0};
    int64_t sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
    for (int i = first; i < last; i++) {
        box.pixels += colors[i].count;
        for (int a = 0; a < 3; a++) {
            sum[a] += int64_t{colors[i].count} * colors[i].c[a];
            squares[a] += int64_t{colors[i].count} * colors[i].c[a] * colors[i].c[a];
        }
    }
    for (int a = 0; a < 3; a++) {
        box.spread[a] = box.pixels * squares[a] - sum[a] * sum[a];
        box.error += static_cast<double>(box.spread[a]) / static_cast<double>(box.pixels);
    }
    return box;
}

// Cuts the box across its widest axis where half its pixels lie on either side, between two
// different values of that axis, so the two halves never share a colour.
void box_split(std::vector<Color>& colors, std::vector<Box>& boxes, size_t which) {
    Box box = boxes[which];
    int a = static_cast<int>(std::max_element(box.spread, box.spread + 3) - box.spread);
    // Sorting by all three components, the cut axis first, is a total order on distinct colours.
    std::sort(colors.begin() + box.first, colors.begin() + box.last, [a](const Color& p, const Color& q) {
        for (int k = 0; k < 3; k++)
            if (p.c[(a + k) % 3] != q.c[(a + k) % 3]) return p.c[(a + k) % 3] < q.c[(a + k) % 3];
        return false;
    });
    int cut = box.first + 1;
    int64_t best = -1, below = colors[box.first].count;
    for (int i = box.first + 1; i < box.last; below += colors[i].count, i++) {
        if (colors[i].c[a] == colors[i - 1].c[a]) continue;
        int64_t off = std::llabs(2 * below - box.pixels);
        if (best < 0 || off < best) best = off, cut = i;
    }
    boxes[which] = box_of(colors, box.first, cut);
    boxes.push_back(box_of(colors, cut, box.last));
}

// The median cut: the box with the largest error is cut until there are `n` of them (or each holds
// one colour); each entry is its box's mean, rounded. Returns the number of entries.
int median_cut(std::vector<Color> colors, int n, uint8_t* entries) {
    std::vector<Box> boxes = {box_of(colors, 0, static_cast<int>(colors.size()))};
    while (static_cast<int>(boxes.size()) < n) {
        size_t worst = 0;
        for (size_t b = 1; b < boxes.size(); b++)
            if (boxes[b].error > boxes[worst].error) worst = b;
        if (boxes[worst].error <= 0) break;   // one colour a box
        box_split(colors, boxes, worst);
    }
    for (size_t b = 0; b < boxes.size(); b++)
        for (int a = 0; a < 3; a++) {
            int64_t sum = 0;
            for (int i = boxes[b].first; i < boxes[b].last; i++) sum += int64_t{colors[i].count} * colors[i].c[a];
            entries[3 * b + a] = static_cast<uint8_t>((2 * sum + boxes[b].pixels) / (2 * boxes[b].pixels));
        }
    return static_cast<int>(boxes.size());
}

// Over black: an 8-bit component at alpha a of 255, rounded.
uint8_t over_black(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

// Whether the image's entries 240..255 are the UI colours, at the palette's 6 bits.
bool ui_entries(const Image& image) {
    if (image.palette.size() < 256 * 3) return false;
    for (int k = 0; k < 16; k++)
        for (int a = 0; a < 3; a++)
            if (image.palette[3 * (240 + k) + a] >> 2 != ui_colors[k][a]) return false;
    return true;
}

// Whether an 8x8 cell of the page holds a pixel of 240..255, a row of 8 bytes at a time: looked
// for before the cell's banks, as most cells of most pictures have none.
bool cell_has_ui(const uint8_t* cell) {
    static_assert(CELL_SIDE == 8 && REDUCE_COLORS == 240, "a cell row is one word; 240..255 are the bytes 0xF?");
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull, tops = 0xF0F0F0F0F0F0F0F0ull;
    for (int r = 0; r < CELL_SIDE; r++) {
        uint64_t w;
        std::memcpy(&w, cell + r * PAGE_SIZE, sizeof w);
        // A byte of 0xF? is one whose top nibble, xored with 0xF0, is zero.
        const uint64_t x = (w & tops) ^ tops;
        if ((x - ones) & ~x & highs) return true;
    }
    return false;
}

// Step 2 of picture_reduce: the pixels of 240..255 of an indexed picture, whose pixels and user
// colours are on the page already, each onto the nearest entry of its cell's bank.
void ui_pixels_map(const Image& image, Picture* page) {
    const int entries = static_cast<int>(image.palette.size() / 3);
    bool inexact[16] = {};
    // The entry each UI value takes in each bank (or, in the last column, among all the user
    // colours), found once: a picture has few such pairs and many such pixels.
    constexpr int ALL = 16;
    int16_t nearest[16][ALL + 1];
    for (auto& row : nearest)
        for (int16_t& e : row) e = -1;
    for (int cy = 0; cy < PAGE_SIZE; cy += CELL_SIDE)
        for (int cx = 0; cx < PAGE_SIZE; cx += CELL_SIDE) {
            uint8_t* cell = page->pixels + cy * PAGE_SIZE + cx;
            if (!cell_has_ui(cell)) continue;
            const CellBanks banks = cell_banks(cell, PAGE_SIZE);
            const int bank = banks.banks ? banks.majority : ALL;
            const int first = banks.banks ? 16 * banks.majority : 0;
            const int count = banks.banks ? 16 : REDUCE_COLORS;
            for (int r = 0; r < CELL_SIDE; r++)
                for (int c = 0; c < CELL_SIDE; c++) {
                    uint8_t& p = cell[r * PAGE_SIZE + c];
                    if (!color_ui(p)) continue;
                    int16_t& e = nearest[p - 240][bank];
                    if (e < 0) {
                        uint8_t rgb[3] = {0, 0, 0};
                        for (int a = 0; a < 3 && p < entries; a++) rgb[a] = image.palette[3 * p + a] >> 2;
                        e = static_cast<int16_t>(first + palette_nearest(rgb, page->colors + 3 * first, count));
                        if (std::memcmp(rgb, page->colors + 3 * e, 3) != 0) inexact[p - 240] = true;
                    }
                    p = static_cast<uint8_t>(e);
                }
        }
    page->renumbered = true;
    page->reduced = static_cast<int>(std::count(inexact, inexact + 16, true));
}

}  // namespace

void picture_reduce(const Image& image, Picture* page) {
    std::memset(page->pixels, 0, sizeof page->pixels);
    std::memset(page->colors, 0, sizeof page->colors);
    page->renumbered = false;
    page->reduced = 0;
    int w = std::min(image.width, PAGE_SIZE), h = std::min(image.height, PAGE_SIZE);

    // 1. An indexed picture clear of the UI colours, or that gives them as the UI does, goes in as
    // it is; 2. another has only its pixels of the UI colours mapped.
    if (image.indexed) {
        uint8_t highest = 0;
        for (int y = 0; y < h; y++) {
            const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;   // none for width 0
            if (w > 0) std::memcpy(page->pixels + y * PAGE_SIZE, row, static_cast<size_t>(w));
            for (int x = 0; x < w; x++) highest = std::max(highest, row[x]);
        }
        const bool clear = highest < REDUCE_COLORS;
        for (size_t i = 0; i < std::min<size_t>(image.palette.size(), 768); i++)
            page->colors[i] = image.palette[i] >> 2;
        if (!clear && !ui_entries(image)) ui_pixels_map(image, page);
        return;
    }

    // 3. A true-colour picture's distinct 6-bit colours, in the order they first appear.
    std::vector<int> slot(1 << 18, -1);
    std::vector<Color> colors;
    std::vector<int> color_of(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t rgb[3];
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            for (int a = 0; a < 3; a++) rgb[a] = over_black(p[a], p[3]);
            Color c = {{static_cast<uint8_t>(rgb[0] >> 2), static_cast<uint8_t>(rgb[1] >> 2),
                        static_cast<uint8_t>(rgb[2] >> 2)}, 0};
            int& s = slot[(c.c[0] << 12) | (c.c[1] << 6) | c.c[2]];
            if (s < 0) {
                s = static_cast<int>(colors.size());
                colors.push_back(c);
            }
            colors[s].count++;
            color_of[static_cast<size_t>(y) * w + x] = s;
        }

    // 4. Few enough colours keep their own entries; otherwise each takes the nearest of the cut.
    page->renumbered = true;
    int n = static_cast<int>(colors.size());
    std::vector<int> entry_of(n);
    if (n <= REDUCE_COLORS) {
        for (int i = 0; i < n; i++) {
            std::memcpy(page->colors + 3 * i, colors[i].c, 3);
            entry_of[i] = i;
        }
    } else {
        int made = median_cut(colors, REDUCE_COLORS, page->colors);
        for (int i = 0; i < n; i++) {
            entry_of[i] = palette_nearest(colors[i].c, page->colors, made);
            if (std::memcmp(colors[i].c, page->colors + 3 * entry_of[i], 3) != 0) page->reduced++;
        }
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int color = color_of[static_cast<size_t>(y) * w + x];
            page->pixels[y * PAGE_SIZE + x] = static_cast<uint8_t>(entry_of[color]);
        }
}
