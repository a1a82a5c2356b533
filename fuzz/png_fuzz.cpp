// libFuzzer target for the PNG decoder and the colour reduction after it, fed each input from
// memory as the page loader does. Besides the sanitizers, the run stops at a decoded picture whose
// size disagrees with its pixels or palette, and at a page pixel on a UI colour.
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
    PngImage image;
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
    for (uint8_t p : page.pixels)
        if (p >= REDUCE_COLORS) broken("a page pixel on a UI colour");
    return 0;
}
