/*
 * Reads a PNG whole into memory, decodes it cut to the page and notes what the file held; the
 * other way, widens the palette and encodes the page.
 */
#include "files/png_picture.h"

#include <string>

#include "files/file_read.h"
#include "files/picture.h"
#include "platform/png.h"
#include "ui/geometry.h"

// The largest file read whole: far more than any picture within the decoder's limits needs
// unless it is padded or stored without compression.
constexpr size_t FILE_LIMIT = size_t{64} << 20;

const char* png_image_read(FileBytes* file, Image* image, Picture* picture) {
    // Checked before the read, which asks for the whole file in one piece.
    if (file->size > FILE_LIMIT) return PNG_TOO_BIG;
    size_t got = 0;
    const uint8_t* bytes = file_bytes_at(file, 0, static_cast<size_t>(file->size), &got);
    if (got != file->size) return PNG_CANT_READ;
    if (const char* failure = png_decode(bytes, got, PAGE_SIZE, PAGE_SIZE, image)) return failure;
    picture->width = image->full_width;
    picture->height = image->full_height;
    picture->indexed = image->indexed;
    // Judged by the full size, since the decoded image is already cut: 300x200 counts as cut.
    picture->cut = image->full_width > PAGE_SIZE || image->full_height > PAGE_SIZE;
    picture->transparent = image->transparent;
    // A 16-entry palette gives 48 / 3 = 16 and fails the count of 256.
    picture->colors_kept =
        image->indexed && colors_as_written(image->palette.data(), static_cast<int>(image->palette.size() / 3));
    return nullptr;
}

bool page_png_encode(const uint8_t* page, const uint8_t* palette, std::string* png) {
    uint8_t colors[768];
    png_palette_widen(palette, colors);
    return png_encode_indexed(PAGE_SIZE, PAGE_SIZE, page, PAGE_SIZE, colors, png);
}
