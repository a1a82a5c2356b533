#include "files/map_bin.h"

#include "files/tmx.h"

std::string bin_encode(const uint16_t* cells) {
    std::string out;
    out.reserve(size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE * 2);
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++) {
            uint16_t v = cells[x * TMX_MAP_SIDE + y];
            out.push_back(static_cast<char>(v & 0xFF));
            out.push_back(static_cast<char>(v >> 8));
        }
    return out;
}
