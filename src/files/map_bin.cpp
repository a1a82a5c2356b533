#include "files/map_bin.h"

#include "files/tmx.h"

std::string bin_encode(const uint16_t* cells, bool big_endian) {
    std::string out(size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE * 2, '\0');
    int hi = big_endian ? 0 : 1;
    char* p = out.data();
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++, p += 2) {
            uint16_t v = cells[x * TMX_MAP_SIDE + y];
            p[hi] = static_cast<char>(v >> 8);
            p[1 - hi] = static_cast<char>(v & 0xFF);
        }
    return out;
}
