/*
 * Draws the tiles into one indexed picture whose pixel values carry both bank and colour, and
 * encodes it as PNG.
 */
#include "files/export_set.h"

#include <cstring>

#include "platform/png.h"

std::string tile_set_png(const std::vector<uint8_t>& pixels, const std::vector<int>& banks, const uint8_t* palette) {
    constexpr int PER_ROW = 16, WIDTH = PER_ROW * 8;
    // Rounded up to whole rows: 17 tiles make 2 rows, 16 pixels high. Places after the last tile
    // stay at colour 0.
    int tiles = (int)banks.size(), height = (tiles + PER_ROW - 1) / PER_ROW * 8;
    std::vector<uint8_t> picture((size_t)WIDTH * height, 0);
    for (int t = 0; t < tiles; t++) {
        // Value 5 of a tile in bank 2 becomes colour 37.
        int base = banks[t] < 0 ? 0 : 16 * banks[t];
        uint8_t* top_left = picture.data() + (size_t)(t / PER_ROW) * 8 * WIDTH + (t % PER_ROW) * 8;
        for (int i = 0; i < 64; i++) top_left[i / 8 * WIDTH + i % 8] = (uint8_t)(base + pixels[(size_t)t * 64 + i]);
    }
    // Banks 0..14 only: the UI's colours 240..255 are left black, so the picture is the page's alone.
    uint8_t table[768] = {}, rgb[768];
    std::memcpy(table, palette, 720);
    png_palette_widen(table, rgb);
    std::string out;
    if (!png_encode_indexed(WIDTH, height, picture.data(), WIDTH, rgb, &out)) return "";
    return out;
}
