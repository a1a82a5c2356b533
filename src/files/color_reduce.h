// A decoded picture turned into page pixels and user colours 0..239, so that no pixel lands on a
// UI colour.
#pragma once
#include <cstdint>

#include "files/page_pixels.h"
#include "platform/png.h"

constexpr int REDUCE_COLORS = 240;   // the user colours

struct PagePicture {
    uint8_t pixels[PAGE_SIZE * PAGE_SIZE];   // row by row, all below 240; 0 outside the picture
    uint8_t colors[REDUCE_COLORS * 3];       // r, g, b of 0..63; entries no pixel uses are 0
    int reduced;   // the picture's colours that did not keep an exact entry
};

// Takes the top-left 256x256 of `image`. An indexed picture whose pixels all use entries below 240
// keeps its pixels and its palette entries 0..239 (missing entries black). Any other picture is
// judged by its colours at the palette's 6 bits a component, alpha composited over black: when it
// has at most 240 of them, each gets an exact entry in the order they first appear; otherwise a
// median cut of the picture's own colours gives the 240 entries and each pixel takes the nearest
// one (ties to the lower entry). The result depends on the pixels only.
void picture_reduce(const PngImage& image, PagePicture* page);
