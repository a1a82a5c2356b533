// Inputs shared by several benchmarks: files named in an environment variable, and a picture of
// many colours made in memory.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png.h"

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
inline PngImage bench_smooth_picture() {
    PngImage image;
    image.width = image.height = 256;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            for (int v : {x, y, (x + y) / 2, 255}) image.pixels.push_back(static_cast<uint8_t>(v));
    return image;
}
