// Inputs shared by several benchmarks: files named in an environment variable, and a picture of
// many colours made in memory.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/color_reduce.h"
#include "files/file_read.h"
#include "files/pcx_load.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "platform/png.h"
#include "ui/geometry.h"

// A PCX picture file onto the page as Alt+L loads it: opened, through pcx_load (the codec
// table's PCX entry), the reduction's rule for indexed pictures, and onto the page; the reason
// when it is refused.
inline const char* pcx_load_onto_page(const char* path) {
    static Picture picture;
    Image image;
    FileBytes file;
    if (const char* refused = file_bytes_open(path, &file)) return refused;
    if (const char* refused = pcx_load(&file, PICTURES_PLAIN, &image, &picture)) return refused;
    picture_reduce(image, &picture);
    picture_put(picture, page_x, page_y);
    return nullptr;
}

// Any picture file onto the page as Ctrl+O loads it (picture_read, then onto the page).
inline const char* picture_load_onto_page(const char* path) {
    static Picture picture;
    if (const char* refused = picture_read(path, PICTURES_ANY, &picture)) return refused;
    picture_put(picture, page_x, page_y);
    return nullptr;
}

// The paths in environment variable `name`, separated by ':' (none when it is not set).
inline std::vector<std::string> bench_paths(const char* name) {
    std::vector<std::string> paths;
    const char* list = std::getenv(name);
    std::string rest = list ? list : "";
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        if (colon != 0) paths.push_back(rest.substr(0, colon));
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return paths;
}

// A smooth 256x256 field of 6144 colours at 6 bits, opaque RGBA.
inline Image bench_smooth_picture() {
    Image image;
    image.width = image.height = 256;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            for (int v : {x, y, (x + y) / 2, 255}) image.pixels.push_back(static_cast<uint8_t>(v));
    return image;
}
