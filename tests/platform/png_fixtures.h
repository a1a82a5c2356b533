// The PNG pictures of every kind made by make_png_fixtures.py, with what decoding each must give;
// shared by the codec and the page loader tests.
#pragma once
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "files/pcx_fixtures.h"
#include "platform/png.h"
#include "support/e2e.h"

// The directory holding the fixtures, made once per test run.
inline const std::string& png_fixture_dir() {
    static const std::string dir = fixtures_made_by("tests/platform/make_png_fixtures.py");
    return dir;
}
#define REQUIRE_PNG_FIXTURES() REQUIRE_FIXTURES(png_fixture_dir(), "make_png_fixtures.py")

inline std::vector<std::string> png_fixture_names() {
    std::vector<std::string> names;
    std::ifstream in(png_fixture_dir() + "/manifest.txt");
    for (std::string name; in >> name;) names.push_back(name);
    return names;
}

// What NAME.expect says decoding NAME.png gives; `ok` is false when the file is not whole.
inline Image png_fixture_expect(const std::string& name, bool* ok) {
    Image e;
    *ok = false;
    std::string bytes = read_file(png_fixture_dir() + "/" + name + ".expect");
    size_t eol = bytes.find('\n');
    if (eol == std::string::npos) return e;
    char kind[16] = {};
    int entries = 0;
    if (std::sscanf(bytes.substr(0, eol).c_str(), "%15s %d %d %d", kind, &e.width, &e.height, &entries) < 3) return e;
    e.indexed = std::string(kind) == "indexed";
    size_t pixel_bytes = static_cast<size_t>(e.width) * e.height * (e.indexed ? 1 : 4);
    e.pixels.assign(bytes.begin() + std::min(eol + 1, bytes.size()), bytes.end());
    if (e.pixels.size() < pixel_bytes) return e;
    e.palette.assign(e.pixels.begin() + pixel_bytes, e.pixels.end());
    e.pixels.resize(pixel_bytes);
    *ok = e.palette.size() == static_cast<size_t>(entries) * 3;
    return e;
}

// The colour a picture shows at (x, y) at the palette's 6 bits a component, alpha over black:
// what the page may show there when the picture's colours fit the user colours.
inline std::array<uint8_t, 3> shown_color(const Image& image, int x, int y) {
    size_t at = static_cast<size_t>(y) * image.width + x;
    uint8_t rgba[4] = {0, 0, 0, 255};
    if (!image.indexed) {
        std::memcpy(rgba, &image.pixels[4 * at], 4);
    } else if (3u * image.pixels[at] < image.palette.size()) {
        std::memcpy(rgba, &image.palette[3u * image.pixels[at]], 3);
    }
    std::array<uint8_t, 3> c;
    for (int k = 0; k < 3; k++) c[k] = static_cast<uint8_t>(((rgba[k] * rgba[3] + 127) / 255) >> 2);
    return c;
}

// Hand-made PNG files, for headers no writer would produce.
inline const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

inline std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string chunk(const std::string& kind, const std::string& data) {
    std::string body = kind + data;
    return be32(static_cast<uint32_t>(data.size())) + body +
           be32(static_cast<uint32_t>(crc32(0, bytes_of(body), static_cast<uInt>(body.size()))));
}

inline const std::string SIGNATURE = "\x89PNG\r\n\x1a\n";

// A PNG of the given header fields and one IDAT holding `rows` compressed.
inline std::string handmade(uint32_t w, uint32_t h, int depth, int colour_type, const std::string& rows) {
    std::string ihdr = be32(w) + be32(h);
    ihdr += std::string{static_cast<char>(depth), static_cast<char>(colour_type), 0, 0, 0};
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf n = static_cast<uLongf>(packed.size());
    compress(packed.data(), &n, bytes_of(rows), static_cast<uLong>(rows.size()));
    return SIGNATURE + chunk("IHDR", ihdr) +
           chunk("IDAT", std::string(reinterpret_cast<char*>(packed.data()), n)) + chunk("IEND", "");
}
