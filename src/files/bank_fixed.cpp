#include "files/bank_fixed.h"

#include <cstring>
#include <vector>

#include "files/bank_import.h"
#include "files/image_rgb.h"
#include "platform/dac.h"

constexpr int CELL = 8, SLOTS = 16;

// The squared distance of 8-bit `p` to the 6-bit entry `e` as shown.
static int distance(const uint8_t* p, const uint8_t* e) {
    int d = 0;
    for (int a = 0; a < 3; a++) {
        const int v = p[a] - component_8bit(e[a]);
        d += v * v;
    }
    return d;
}

// The slot of bank `k` nearest `p`, and its distance in *d.
static int nearest(const uint8_t* colors, int k, const uint8_t* p, int* d) {
    int best = 0;
    *d = distance(p, colors + 3 * SLOTS * k);
    for (int j = 1; j < SLOTS; j++) {
        const int e = distance(p, colors + 3 * (SLOTS * k + j));
        if (e < *d) *d = e, best = j;
    }
    return best;
}

void bank_fixed(const Image& image, int console, uint16_t banks, Picture* page) {
    const std::vector<int> allowed = bank_import_list(console, banks);
    const int w = std::min(image.width, PAGE_SIZE), h = std::min(image.height, PAGE_SIZE);
    std::vector<uint8_t> rgb;
    image_rgb(image, w, h, &rgb);
    std::memset(page->pixels, SLOTS * allowed[0], sizeof page->pixels);
    page->renumbered = true;
    for (int cy = 0; cy * CELL < h; cy++)
        for (int cx = 0; cx * CELL < w; cx++) {
            const int y1 = std::min(h, cy * CELL + CELL), x1 = std::min(w, cx * CELL + CELL);
            // 1. The bank of least error over the cell's pixels.
            int64_t best_error = -1;
            int bank = allowed[0];
            for (int k : allowed) {
                int64_t error = 0;
                for (int y = cy * CELL; y < y1 && (best_error < 0 || error < best_error); y++)
                    for (int x = cx * CELL; x < x1; x++) {
                        int d;
                        nearest(page->colors, k, &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3], &d);
                        error += d;
                    }
                if (best_error < 0 || error < best_error) best_error = error, bank = k;
            }
            // 2. Each pixel the nearest colour of that bank; the rest of the cell its colour 0.
            for (int y = cy * CELL; y < cy * CELL + CELL; y++)
                for (int x = cx * CELL; x < cx * CELL + CELL; x++) {
                    int d, j = 0;
                    if (y < y1 && x < x1) j = nearest(page->colors, bank, &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3], &d);
                    page->pixels[y * PAGE_SIZE + x] = static_cast<uint8_t>(SLOTS * bank + j);
                }
        }
    // 3. The picture's colours that some pixel does not keep.
    int shown[3 * 256];
    for (int i = 0; i < 3 * 256; i++) shown[i] = component_8bit(page->colors[i]);
    page->reduced = rgb_colours_unkept(rgb, w, h, page->pixels, shown);
}

int bank_fixed_unshown(const Picture& picture, int console) {
    bool used[256] = {};
    for (uint8_t p : picture.pixels) used[p] = true;
    int n = 0;
    for (int i = 0; i < 256; i++) {
        const uint8_t* e = picture.colors + 3 * i;
        if (used[i] && !(bank_import_exact(console, e[0]) && bank_import_exact(console, e[1]) && bank_import_exact(console, e[2])))
            n++;
    }
    return n;
}
