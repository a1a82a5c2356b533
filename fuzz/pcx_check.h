// What the PCX decoder promises for any bytes whatever, checked on one input. Shared by the fuzz
// target and the tests, which replay its seeds and findings and feed it random files.
//   - a file is refused exactly when it is not a version-5 run-length PCX of 8 bits in one plane
//     holding its header and palette block, with the reason that says so, and the picture is then
//     left as it was;
//   - otherwise the palette is the file's last 768 bytes shifted down to 6 bits, and the page is
//     what the loader made of the same bytes before the decoder worked from memory
//     (pcx_reference_decode below, kept as it was but for the picture's size: Xmax - Xmin + 1 by
//     Ymax - Ymin + 1, line padding past it no pixels);
//   - decoding the data in pieces of any size, as the loader reads it, gives the same page.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "files/pcx.h"

namespace pcx_check_detail {

inline int le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

}  // namespace pcx_check_detail

// The previous loader on a file in memory, writing the page it drew at the page's place (256 rows
// of 256 bytes) and the user colours; false where it changed nothing. Its rows and drawn width
// are the picture's, from both corners.
inline bool pcx_reference_decode(const uint8_t* file, size_t size, uint8_t* page, uint8_t* user_colours) {
    using pcx_check_detail::le16;
    if (size < static_cast<size_t>(PCX_HEADER_BYTES + PCX_PALETTE_BYTES)) return false;
    static const uint8_t expected[4] = {0x0A, 5, 1, 8};
    if (std::memcmp(file, expected, 4) != 0) return false;
    for (int i = 0; i < 240 * 3; i++) user_colours[i] = file[size - PCX_PALETTE_BYTES + i] >> 2;
    int rows = std::min(le16(file + 10) - le16(file + 6) + 1, 256);
    int bytes_per_line = le16(file + 66);
    int width = std::min(bytes_per_line, 256);
    const int columns = std::clamp(le16(file + 8) - le16(file + 4) + 1, 0, 256);
    std::memset(page, 0, 256 * 256);
    const uint8_t* data = file + PCX_HEADER_BYTES;
    size_t end = std::min(size - PCX_HEADER_BYTES, PCX_DATA_LIMIT);
    size_t pos = 0;
    uint8_t line[256];
    for (int row = 0; row < rows && pos < end; row++) {
        std::memset(line, 0, sizeof line);
        int c = 0;
        do {
            if (pos >= end) break;
            uint8_t value = data[pos++];
            int n = 1;
            if ((value & 0xC0) == 0xC0) {
                if (pos >= end) break;
                n = value & 0x3F;
                value = data[pos++];
            }
            for (int k = c; k < std::min({c + n, width, columns}); k++) line[k] = value;
            c += n;
        } while (c < bytes_per_line);
        if (width > 0) std::memcpy(page + row * 256, line, static_cast<size_t>(width));
    }
    return true;
}

// The reason a file of these bytes must be refused with, or nullptr.
inline const char* pcx_expected_refusal(const uint8_t* data, size_t size) {
    if ((size > 0 && data[0] != 0x0A) || (size > 1 && data[1] > 5) || (size > 2 && data[2] != 1)) return PCX_NOT_PCX;
    const char* kind = nullptr;
    if (size >= 66 && data[3] == 8 && data[65] == 3) kind = PCX_24_BIT;
    else if (size >= 66 && (data[3] != 8 || data[65] != 1)) kind = PCX_NOT_8_BIT;
    else if (size > 1 && data[1] != 5) kind = PCX_OLD;
    if (!kind && size < static_cast<size_t>(PCX_HEADER_BYTES + PCX_PALETTE_BYTES)) return PCX_TOO_SHORT;
    // The sizes of a header the loader reads come before the kind of another picture it decodes.
    const int bits = size >= 66 ? data[3] : 0, planes = size >= 66 ? data[65] : 0;
    const bool decoded = bits == 8 ? planes == 1 || planes == 3 || planes == 4
                                   : (bits == 1 || bits == 2 || bits == 4) && planes >= 1 && planes <= 4 && bits * planes <= 8;
    if (kind && (size < static_cast<size_t>(PCX_HEADER_BYTES) || !decoded)) return kind;
    auto le16 = [data](int at) { return static_cast<int16_t>(data[at] | data[at + 1] << 8); };
    const int width = le16(8) - le16(4) + 1, height = le16(10) - le16(6) + 1, line = le16(66);
    if (width <= 0 || height <= 0 || line <= 0 || line * 8 < width * bits) return PCX_BAD_SIZE;
    return kind;
}

// The page decoded from the data in pieces of 1 to 1024 bytes chosen by `seed`, each next piece
// twice as long while a row does not fit in what has arrived.
inline void pcx_decode_in_pieces(const uint8_t* file, size_t size, uint32_t seed, uint8_t* page) {
    PcxHeader header;
    pcx_header_read(file, size, &header);
    PcxRows rows = pcx_rows_start(header);
    const uint8_t* data = file + PCX_HEADER_BYTES;
    const size_t end = std::min(size - PCX_HEADER_BYTES, PCX_DATA_LIMIT);
    size_t start = 0, arrived = 0, piece = 0;
    while (!rows.done) {
        seed = seed * 1103515245u + 12345u;
        piece = std::max<size_t>(piece, 1 + (seed >> 16) % 1024);
        arrived = std::min(end, arrived + piece);
        size_t used = pcx_rows_decode(&rows, data + start, arrived - start, arrived == end, page);
        start += used;
        piece = used == 0 ? piece * 2 : 0;
    }
}

// nullptr when every promise held for these bytes, else the one that broke.
inline const char* pcx_decode_check(const uint8_t* data, size_t size) {
    static Picture picture;
    static uint8_t page[256 * 256], user_colours[240 * 3];
    std::memset(&picture, 0xA5, sizeof picture);
    const char* refused = pcx_decode(data, size, &picture);
    const char* expected = pcx_expected_refusal(data, size);
    if ((refused == nullptr) != (expected == nullptr) || (refused && std::strcmp(refused, expected) != 0))
        return "refused for the wrong reason, or wrongly";
    if (refused) {
        for (size_t i = 0; i < sizeof picture; i++)
            if (reinterpret_cast<const uint8_t*>(&picture)[i] != 0xA5) return "a refused file changed the picture";
        return nullptr;
    }
    const uint8_t* block = data + size - PCX_PALETTE_BYTES;
    for (int i = 0; i < PCX_PALETTE_BYTES; i++)
        if (picture.colors[i] != block[i] >> 2) return "a palette entry is not the file's";
    if (!pcx_reference_decode(data, size, page, user_colours)) return "the previous loader refused it";
    if (std::memcmp(picture.pixels, page, sizeof page) != 0) return "the page is not the previous loader's";
    pcx_decode_in_pieces(data, size, static_cast<uint32_t>(size), page);
    if (std::memcmp(picture.pixels, page, sizeof page) != 0) return "decoding in pieces gives another page";
    return nullptr;
}
