/*
 * Carries PNG pictures both ways between files and the page. Loading runs from the file's bytes
 * through png_decode and picture_reduce to picture_put; saving reads the screen back with page_get
 * and encodes it with the shared palette.
 */
#include "files/png_picture.h"

#include <cstring>
#include <string>
#include <vector>

#include "files/color_reduce.h"
#include "files/file_read.h"
#include "files/page_pixels.h"
#include "files/picture.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/png.h"
#include "platform/safe_write.h"
#include "ui/geometry.h"

// The largest file read whole: far more than any picture within the decoder's limits needs
// unless it is padded or stored without compression.
constexpr size_t FILE_LIMIT = size_t{64} << 20;

const char* png_image_read(FileBytes* file, PngImage* image, Picture* picture) {
    // Checked before the size is narrowed to size_t, so the cast below cannot truncate it.
    if (file->size > FILE_LIMIT) return PNG_TOO_BIG;
    size_t got = 0;
    const uint8_t* bytes = file_bytes_at(file, 0, static_cast<size_t>(file->size), &got);
    // A short read is refused here, so the decoder is never given part of a file.
    if (got != file->size) return PNG_CANT_READ;
    if (const char* failure = png_decode(bytes, got, PAGE_SIZE, PAGE_SIZE, image)) return failure;
    // Written only once decoding has succeeded, which keeps the caller's picture intact on a
    // refusal.
    picture->format = FORMAT_PNG;
    picture->width = image->full_width;
    picture->height = image->full_height;
    picture->indexed = image->indexed;
    // The full size is the one before cutting: a 300x200 file is cut, though its height fits.
    picture->cut = image->full_width > PAGE_SIZE || image->full_height > PAGE_SIZE;
    picture->transparent = image->transparent;
    // The palette has three bytes an entry: 48 bytes count as 16 entries, which colors_as_written
    // rejects before reading 768 bytes.
    picture->colors_kept =
        image->indexed && colors_as_written(image->palette.data(), static_cast<int>(image->palette.size() / 3));
    return nullptr;
}

const char* png_picture_read(FileBytes* file, Picture* picture) {
    PngImage image;
    if (const char* failure = png_image_read(file, &image, picture)) return failure;
    picture_reduce(image, picture);
    return nullptr;
}

const char* page_load_png(const char* path, int* reduced) {
    static Picture picture;
    FileBytes file;
    if (file_bytes_open(path, &file)) return PNG_CANT_READ;
    if (const char* failure = png_picture_read(&file, &picture)) return failure;
    picture_put(picture, page_x, page_y);
    *reduced = picture.reduced;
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
    // The PNG is complete in memory before safe_write is called, so a failed encode leaves the
    // file at path alone.
    if (!page_png_shown(&png)) return WRITE_ERROR;
    return safe_write(path, reinterpret_cast<const uint8_t*>(png.data()), png.size());
}
