// The picture every decoder hands on, whatever the file's format: one palette index a pixel with
// the file's palette, or r, g, b, a a pixel. The reduction and the import into banks take it.
#pragma once
#include <cstdint>
#include <vector>

struct Image {
    int width = 0, height = 0;   // of the part kept, at most the crop the decoder was given
    int full_width = 0, full_height = 0;   // the picture's own size
    bool transparent = false;    // an alpha channel, or transparency the file gives some pixels
    bool indexed = false;        // one palette index a pixel, whatever the file's bit depth
    std::vector<uint8_t> pixels;   // row by row: width bytes a row (indexed) or width * 4 (r, g, b, a)
    std::vector<uint8_t> palette;  // indexed only: the file's entries as 8-bit r, g, b (1..256 of them)
};
