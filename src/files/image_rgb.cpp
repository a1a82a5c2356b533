/*
 * Flattens a decoded picture into a page-sized RGB plane and, once page values stand for its
 * pixels, counts the colours they miss. Both passes step through the plane PAGE_SIZE pixels a row,
 * so w and h must fit the page, and the picture too when it is flattened.
 */
#include "files/image_rgb.h"

#include <cstring>

#include "doc/document.h"

void image_rgb(const Image& image, int w, int h, std::vector<uint8_t>* rgb) {
    int entries = static_cast<int>(image.palette.size() / 3);
    rgb->assign(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * 3, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* out = &(*rgb)[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
            if (image.indexed) {
                int i = image.pixels[static_cast<size_t>(y) * image.width + x];
                if (i < entries) std::memcpy(out, &image.palette[3 * i], 3);
            } else {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100.
                for (int a = 0; a < 3; a++) out[a] = static_cast<uint8_t>((p[a] * p[3] + 127) / 255);
            }
        }
}

int rgb_colours_unkept(const std::vector<uint8_t>& rgb, int w, int h, const uint8_t* pixels, const int* shown) {
    std::vector<uint8_t> seen(1 << 18, 0);   // 1: a 6-bit colour of the picture, 3: not kept exactly
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * PAGE_SIZE + x) * 3];
            const int* e = &shown[3 * pixels[y * PAGE_SIZE + x]];
            const bool exact = e[0] == p[0] && e[1] == p[1] && e[2] == p[2];
            // 8-bit colours alike in their top six bits share one mark, and OR makes a miss stick:
            // a later exact pixel leaves 3 as it is.
            seen[(p[0] >> 2) << 12 | (p[1] >> 2) << 6 | p[2] >> 2] |= exact ? 1 : 3;
        }
    int unkept = 0;
    for (uint8_t mark : seen) unkept += mark == 3;
    return unkept;
}
