// What the PCX loader promises for any file whatever its bytes, checked by loading it into a
// marked screen. Shared by the fuzz target and the regression tests, which replay its findings.
//   - nothing outside the 256x256 page square changes, on the screen or in the UI colours;
//   - the palette stays 6-bit;
//   - a file that is not an 8-bit run-length PCX holding its header and palette block changes
//     nothing at all;
//   - otherwise the user colours are the file's last 768 bytes shifted down to 6 bits, and the
//     page rows past the header's row count and the columns past its line length are colour 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/pcx.h"
#include "palette/palette.h"
#include "platform/display.h"

namespace pcx_check_detail {

constexpr int PAGE_X = 375, PAGE_Y = 20, PAGE = 256;

// A screen and palette that no load would produce by chance, so that a changed pixel or colour
// shows.
inline const uint8_t* marked_surface() {
    static uint8_t marked[SURFACE_W * SURFACE_H];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < SURFACE_W * SURFACE_H; i++) marked[i] = static_cast<uint8_t>(i * 7 + 3);
        made = true;
    }
    return marked;
}

inline const uint8_t* marked_palette() {
    static uint8_t marked[768];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 768; i++) marked[i] = static_cast<uint8_t>((i * 11 + 5) % 64);
        made = true;
    }
    return marked;
}

// Whether the surface outside the page square is as marked: the rows above and below it whole,
// and on its rows the parts left and right of it.
inline bool outside_page_unchanged(const uint8_t* before) {
    const size_t row = SURFACE_W;
    if (std::memcmp(surface, before, PAGE_Y * row) != 0) return false;
    size_t below = (PAGE_Y + PAGE) * row;
    if (std::memcmp(surface + below, before + below, sizeof surface - below) != 0) return false;
    for (size_t y = PAGE_Y; y < PAGE_Y + PAGE; y++) {
        size_t left = y * row, right = y * row + PAGE_X + PAGE;
        if (std::memcmp(surface + left, before + left, PAGE_X) != 0) return false;
        if (std::memcmp(surface + right, before + right, row - PAGE_X - PAGE) != 0) return false;
    }
    return true;
}

inline int le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace pcx_check_detail

// Loads `path`, whose bytes are `data`, at the page's place; nullptr when every promise held,
// else the one that broke.
inline const char* pcx_load_check(const char* path, const uint8_t* data, size_t size) {
    using namespace pcx_check_detail;
    const uint8_t* surface_before = marked_surface();
    const uint8_t* palette_before = marked_palette();
    std::memcpy(surface, surface_before, sizeof surface);
    std::memcpy(palette, palette_before, sizeof palette);

    pcx_load(path, PAGE_X, PAGE_Y);

    if (!outside_page_unchanged(surface_before)) return "a pixel outside the page changed";
    if (std::memcmp(palette + 240 * 3, palette_before + 240 * 3, 16 * 3) != 0) return "a UI colour changed";
    for (int i = 0; i < 768; i++)
        if (palette[i] > 63) return "a palette component above 63";

    static const uint8_t pcx_magic[4] = {0x0A, 5, 1, 8};
    bool loadable = size >= static_cast<size_t>(PCX_HEADER_BYTES + PCX_PALETTE_BYTES) &&
                    std::memcmp(data, pcx_magic, 4) == 0;
    if (!loadable) {
        if (std::memcmp(surface, surface_before, sizeof surface) != 0) return "a refused file changed the page";
        if (std::memcmp(palette, palette_before, sizeof palette) != 0) return "a refused file changed the palette";
        return nullptr;
    }

    const uint8_t* file_palette = data + size - PCX_PALETTE_BYTES;
    for (int i = 0; i < 240 * 3; i++)
        if (palette[i] != file_palette[i] >> 2) return "a user colour is not the file's";
    int rows = le16(data + 10) + 1;
    int width = le16(data + 66);
    for (int py = 0; py < PAGE; py++)
        for (int px = 0; px < PAGE; px++)
            if ((py >= rows || px >= width) && surface[(PAGE_Y + py) * SURFACE_W + PAGE_X + px] != 0)
                return "a page pixel outside the picture is not colour 0";
    return nullptr;
}
