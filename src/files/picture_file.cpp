#include "files/picture_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/bank_import.h"
#include "files/color_reduce.h"
#include "files/file_read.h"
#include "files/page_save.h"
#include "files/pcx.h"
#include "files/picture.h"
#include "files/png_picture.h"
#include "platform/dac.h"
#include "platform/png.h"

// The format the file's first bytes say, else the one its name says.
static int format_of(FileBytes* file, const char* path) {
    static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    size_t got = 0;
    const uint8_t* start = file_bytes_at(file, 0, sizeof png_signature, &got);
    if (got == sizeof png_signature && std::memcmp(start, png_signature, got) == 0) return FORMAT_PNG;
    if (got > 0 && start[0] == 0x0A) return FORMAT_PCX;
    return picture_format(path);
}

// A PCX of another kind than the page's as the image the reduction takes, into *image and what
// *picture says of the file; nullptr when `kinds` takes it and it is one, else the reason.
static const char* pcx_other_read(FileBytes* file, int kinds, const char* refused, PngImage* image, Picture* picture) {
    if (kinds == PICTURES_PCX || refused == PCX_CANT_READ) return refused;
    return pcx_image_read(file, image, picture);
}

static const char* pcx_read(FileBytes* file, int kinds, Picture* picture) {
    const char* refused = pcx_picture_read(file, picture);
    if (!refused) return nullptr;
    static Picture read;   // *picture stays as it was on a refusal
    PngImage image;
    if ((refused = pcx_other_read(file, kinds, refused, &image, &read))) return refused;
    picture_reduce(image, &read);
    *picture = read;
    return nullptr;
}

const char* picture_read(const char* path, int kinds, Picture* picture) {
    FileBytes file;
    if (file_bytes_open(path, &file)) return FILE_CANT_READ;
    if (format_of(&file, path) == FORMAT_PCX) return pcx_read(&file, kinds, picture);
    if (kinds == PICTURES_PCX) return PCX_NOT_PCX;
    return png_picture_read(&file, picture);
}

// A PCX picture as the import takes it: its indices and its colours widened as the window shows them.
static void pcx_image(const Picture& picture, PngImage* image) {
    image->width = std::min(picture.width, PAGE_SIZE), image->height = std::min(picture.height, PAGE_SIZE);
    image->indexed = true;
    for (int y = 0; y < image->height; y++)
        image->pixels.insert(image->pixels.end(), picture.pixels + y * PAGE_SIZE, picture.pixels + y * PAGE_SIZE + image->width);
    for (uint8_t c : picture.colors) image->palette.push_back(component_8bit(c));
}

const char* picture_read_banks(const char* path, bool dither, Picture* picture) {
    FileBytes file;
    if (file_bytes_open(path, &file)) return FILE_CANT_READ;
    static Picture read;   // *picture stays as it was on a refusal
    PngImage image;
    if (format_of(&file, path) == FORMAT_PCX) {
        if (const char* refused = pcx_picture_read(&file, &read)) {
            if ((refused = pcx_other_read(&file, PICTURES_ANY, refused, &image, &read))) return refused;
        } else {
            pcx_image(read, &image);
        }
    } else if (const char* refused = png_image_read(&file, &image, &read)) {
        return refused;
    }
    bank_import(image, dither, &read);
    *picture = read;
    return nullptr;
}

const char* picture_save(const char* path) {
    return picture_format(path) == FORMAT_PNG ? page_save_png(path) : page_save_pcx(path);
}
