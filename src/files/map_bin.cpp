/*
 * Turns column-major cells into row-major byte pairs and back; decoding undoes only the
 * little-endian form.
 */
#include "files/map_bin.h"

#include "files/tmx.h"

std::string bin_encode(const uint16_t* cells, bool big_endian) {
    std::string out(size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE * 2, '\0');
    // Offset of the high byte in a pair: 0x1234 becomes 34 12, or 12 34 when big-endian.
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

const char* bin_decode(const uint8_t* bytes, size_t size, uint16_t* cells) {
    // Checked first, as the loop tests no bounds.
    if (size != BIN_BYTES) return BIN_BAD_SIZE;
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++, bytes += 2)
            cells[x * TMX_MAP_SIDE + y] = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return nullptr;
}
