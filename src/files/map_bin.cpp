/*
 * Converts the pattern map and its attributes between memory, where a column's cells lie together,
 * and files, where a row's do; so each loop indexes memory by x * side + y while the file side
 * advances in row order. The decoders finish their checks before the first write, which is what
 * leaves the caller's array untouched on a refusal.
 */
#include "files/map_bin.h"

#include <cstring>

#include "files/format_version.h"
#include "files/tmx.h"

std::string bin_encode(const uint16_t* cells, bool big_endian) {
    std::string out(size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE * 2, '\0');
    // Where the high byte goes in each pair: 0x1234 is written 34 12, or 12 34 when big-endian.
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

std::string bin_file_encode(const uint16_t* cells) {
    std::string out = bin_encode(cells);
    out.append(BIN_MAGIC, sizeof BIN_MAGIC);   // the magic and its zero byte
    for (int k = 0; k < 4; k++) out += static_cast<char>(BIN_FORMAT_VERSION >> (8 * k) & 0xFF);
    return out;
}

const char* bin_decode(const uint8_t* bytes, size_t size, uint16_t* cells) {
    // A file of the cells' size alone is raw, whatever its last bytes hold.
    if (size != BIN_BYTES) {
        if (size < BIN_BYTES + BIN_TRAILER_BYTES) return BIN_BAD_SIZE;
        const uint8_t* trailer = bytes + size - BIN_TRAILER_BYTES;
        if (std::memcmp(trailer, BIN_MAGIC, sizeof BIN_MAGIC) != 0) return BIN_BAD_SIZE;
        // The top byte is widened to unsigned first, as shifting a value of 128 or more by 24
        // would overflow an int.
        const uint32_t version = trailer[12] | trailer[13] << 8 | trailer[14] << 16 | uint32_t(trailer[15]) << 24;
        // Tested before the exact size, so a newer format of another length is reported as newer
        // and not as BAD SIZE.
        if (version > BIN_FORMAT_VERSION) return format_newer("the map (BIN)", version, BIN_FORMAT_VERSION);
        if (size != BIN_BYTES + BIN_TRAILER_BYTES) return BIN_BAD_SIZE;
    }
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++, bytes += 2)
            cells[x * TMX_MAP_SIDE + y] = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return nullptr;
}

std::string attrs_encode(const uint8_t* attrs) {
    std::string out(ATR_BYTES, '\0');
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++) out[size_t(y) * TMX_MAP_SIDE + x] = static_cast<char>(attrs[x * TMX_MAP_SIDE + y]);
    return out;
}

std::string atr_path_of(const std::string& bin_path) {
    const size_t slash = bin_path.rfind('/'), dot = bin_path.rfind('.');
    // A dot in a folder's name is no extension: maps.v2/CAVE becomes maps.v2/CAVE.ATR, and
    // maps/CAVE.BIN becomes maps/CAVE.ATR.
    const bool has_dot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return bin_path.substr(0, has_dot ? dot : bin_path.size()) + ".ATR";
}

bool attrs_decode(const uint8_t* bytes, size_t size, uint8_t* attrs) {
    if (size != ATR_BYTES) return false;
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++) attrs[x * TMX_MAP_SIDE + y] = bytes[size_t(y) * TMX_MAP_SIDE + x];
    return true;
}
