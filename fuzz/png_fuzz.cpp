// libFuzzer target for the PNG decoder and the colour reduction after it, fed each input from
// memory as the page loader does. Besides the sanitizers, the run stops at a decoded picture whose
// size disagrees with its pixels or palette, at a page pixel on a UI colour the picture does not
// give as the UI does, and at an indexed picture's pixel of 0..239 that moved.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/color_reduce.h"
#include "platform/png.h"

static void broken(const char* what) {
    std::fprintf(stderr, "png_fuzz: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    if (png_decode(data, size, PAGE_SIZE, PAGE_SIZE, &image)) {
        if (!image.pixels.empty() || !image.palette.empty()) broken("a refused picture left pixels");
        return 0;
    }
    size_t pixel_bytes = image.indexed ? 1 : 4;
    if (image.width < 1 || image.width > PAGE_SIZE || image.height < 1 || image.height > PAGE_SIZE)
        broken("a size outside the crop");
    if (image.pixels.size() != pixel_bytes * image.width * image.height) broken("pixels and size disagree");
    if (image.palette.size() % 3 != 0 || image.palette.size() > 768 || (!image.indexed && !image.palette.empty()))
        broken("a palette that cannot be");
    static Picture page;
    picture_reduce(image, &page);
    for (int y = 0; y < PAGE_SIZE; y++)
        for (int x = 0; x < PAGE_SIZE; x++) {
            const uint8_t p = page.pixels[y * PAGE_SIZE + x];
            const bool inside = x < image.width && y < image.height;
            const int was = inside && image.indexed ? image.pixels[static_cast<size_t>(y) * image.width + x] : -1;
            if (p >= REDUCE_COLORS && (page.renumbered || p != was)) broken("a page pixel on a UI colour");
            if (was >= 0 && was < REDUCE_COLORS && p != was) broken("an indexed pixel of a user colour moved");
        }
    return 0;
}
