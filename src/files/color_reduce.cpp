#include "files/color_reduce.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "doc/palette_store.h"
#include "platform/hot_loop.h"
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

// The page's cells that hold a pixel of 240..255: bit cx of cells[cy] for the cell at (cx, cy),
// a row of a cell one word. Looked for on the whole page at once, as most cells of most pictures
// have none.
HOT_LOOP void ui_cells_find(const uint8_t* pixels, uint32_t* cells) {
    static_assert(CELL_SIDE == 8 && REDUCE_COLORS == 240, "a cell row is one word; 240..255 are the bytes 0xF?");
    for (int cy = 0; cy < PAGE_CELLS; cy++) {
        uint64_t tops[PAGE_CELLS] = {};   // bit 7 of a byte: a byte of its column has its top four bits set
        for (int r = 0; r < CELL_SIDE; r++)
            for (int cx = 0; cx < PAGE_CELLS; cx++) {
                uint64_t w;
                std::memcpy(&w, pixels + (cy * CELL_SIDE + r) * PAGE_SIZE + cx * CELL_SIDE, sizeof w);
                tops[cx] |= w & (w << 1) & (w << 2) & (w << 3);
            }
        uint32_t row = 0;
        for (int cx = 0; cx < PAGE_CELLS; cx++) row |= uint32_t{(tops[cx] & 0x8080808080808080ull) != 0} << cx;
        cells[cy] = row;
    }
}

// Step 2 of picture_reduce: the pixels of 240..255 of an indexed picture, whose pixels and user
// colours are on the page already, each onto the nearest entry of its cell's bank.
void ui_pixels_map(const Image& image, const uint32_t* ui_cells, Picture* page) {
    const int entries = static_cast<int>(image.palette.size() / 3);
    // What each pixel value becomes in each bank (or, in the last row, among all the user
    // colours): itself below 240, else its nearest entry, found when a cell of the bank first holds
    // it (a picture has few such pairs and many such pixels). A cell's pixels then take their
    // values from the table without a test.
    constexpr int ALL = 16;
    uint8_t takes[ALL + 1][256];
    bool exact[ALL + 1][16];
    uint16_t found[ALL + 1] = {};   // bit v - 240: the bank's entry for v is in `takes`
    for (int cy = 0; cy < PAGE_SIZE; cy += CELL_SIDE)
        for (int cx = 0; cx < PAGE_SIZE; cx += CELL_SIDE) {
            uint8_t* cell = page->pixels + cy * PAGE_SIZE + cx;
            if (!(ui_cells[cy / CELL_SIDE] >> (cx / CELL_SIDE) & 1)) continue;
            const CellBanks banks = cell_banks(cell, PAGE_SIZE);
            const int bank = banks.banks ? banks.majority : ALL;
            uint16_t seen = 0;
            for (int r = 0; r < CELL_SIDE; r++)
                for (int c = 0; c < CELL_SIDE; c++) {
                    const uint8_t p = cell[r * PAGE_SIZE + c];
                    seen |= static_cast<uint16_t>(color_ui(p) << (p & 15));
                }
            if (!found[bank])
                for (int v = 0; v < REDUCE_COLORS; v++) takes[bank][v] = static_cast<uint8_t>(v);
            for (uint16_t k, missing = seen & ~found[bank]; missing; missing &= missing - 1) {
                k = static_cast<uint16_t>(__builtin_ctz(missing));
                const int first = banks.banks ? 16 * banks.majority : 0;
                const int count = banks.banks ? 16 : REDUCE_COLORS;
                uint8_t rgb[3] = {0, 0, 0};
                for (int a = 0; a < 3 && 240 + k < entries; a++) rgb[a] = image.palette[3 * (240 + k) + a] >> 2;
                const int e = first + palette_nearest(rgb, page->colors + 3 * first, count);
                takes[bank][240 + k] = static_cast<uint8_t>(e);
                exact[bank][k] = std::memcmp(rgb, page->colors + 3 * e, 3) == 0;
            }
            found[bank] |= seen;
            const uint8_t* to = takes[bank];
            for (int r = 0; r < CELL_SIDE; r++)
                for (int c = 0; c < CELL_SIDE; c++) cell[r * PAGE_SIZE + c] = to[cell[r * PAGE_SIZE + c]];
        }
    int inexact = 0;
    for (int k = 0; k < 16; k++) {
        bool off = false;
        for (int bank = 0; bank <= ALL; bank++) off |= (found[bank] >> k & 1) && !exact[bank][k];
        inexact += off;
    }
    page->renumbered = true;
    page->reduced = inexact;
}

}  // namespace

void picture_reduce(const Image& image, Picture* page) {
    int w = std::min(image.width, PAGE_SIZE), h = std::min(image.height, PAGE_SIZE);
    // Every pixel of the picture's w x h is written below.
    if (w < PAGE_SIZE || h < PAGE_SIZE) std::memset(page->pixels, 0, sizeof page->pixels);
    std::memset(page->colors, 0, sizeof page->colors);
    page->renumbered = false;
    page->reduced = 0;

    // 1. An indexed picture clear of the UI colours, or that gives them as the UI does, goes in as
    // it is; 2. another has only its pixels of the UI colours mapped.
    if (image.indexed) {
        for (int y = 0; y < h; y++) {
            const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;   // none for width 0
            if (w > 0) std::memcpy(page->pixels + y * PAGE_SIZE, row, static_cast<size_t>(w));
        }
        uint32_t ui_cells[PAGE_CELLS];   // 0 outside the picture
        ui_cells_find(page->pixels, ui_cells);
        const bool clear = std::all_of(ui_cells, ui_cells + PAGE_CELLS, [](uint32_t row) { return row == 0; });
        for (size_t i = 0; i < std::min<size_t>(image.palette.size(), 768); i++)
            page->colors[i] = image.palette[i] >> 2;
        if (!clear && !ui_entries(image)) ui_pixels_map(image, ui_cells, page);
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
