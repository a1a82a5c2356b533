#include "files/png_picture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/color_reduce.h"
#include "files/file_read.h"
#include "files/page_pixels.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/png.h"
#include "platform/safe_write.h"
#include "ui/geometry.h"

// The largest file read whole: far more than any picture within the decoder's limits needs
// unless it is padded or stored without compression.
constexpr size_t FILE_LIMIT = size_t{64} << 20;

const char* page_load_png(const char* path, int* reduced) {
    std::vector<uint8_t> file;
    if (const char* failure = file_read(path, FILE_LIMIT, &file)) return failure;
    PngImage image;
    if (const char* failure = png_decode(file.data(), file.size(), PAGE_SIZE, PAGE_SIZE, &image)) return failure;
    auto page = std::make_unique<PagePicture>();
    picture_reduce(image, page.get());

    std::memcpy(palette, page->colors, sizeof page->colors);
    set_dac(0, 255, palette);
    page_put(page_x, page_y, page->pixels);
    *reduced = page->reduced;
    return nullptr;
}

bool page_png_encode(const uint8_t* page, const uint8_t* palette, std::string* png) {
    uint8_t colors[768];
    png_palette_widen(palette, colors);
    return png_encode_indexed(PAGE_SIZE, PAGE_SIZE, page, PAGE_SIZE, colors, png);
}

bool page_png_shown(std::string* png) {
    static uint8_t page[PAGE_SIZE * PAGE_SIZE];
    page_get(page_x, page_y, page);
    return page_png_encode(page, palette, png);
}

const char* page_save_png(const char* path) {
    std::string png;
    if (!page_png_shown(&png)) return WRITE_ERROR;
    return safe_write(path, reinterpret_cast<const uint8_t*>(png.data()), png.size());
}
