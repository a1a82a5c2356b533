#include "files/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>

const char* pcx_header_check(const uint8_t* start, uint64_t file_size) {
    // Maker, version, run-length encoding: as much of them as the file holds.
    static const uint8_t magic[3] = {0x0A, 5, 1};
    for (uint64_t i = 0; i < 3 && i < file_size; i++)
        if (start[i] != magic[i]) return PCX_NOT_PCX;
    if (file_size < static_cast<uint64_t>(PCX_HEADER_BYTES + PCX_PALETTE_BYTES)) return PCX_TOO_SHORT;
    // Bits per pixel, planes.
    if (start[3] != 8 || start[65] != 1) return PCX_NOT_8_BIT;
    return nullptr;
}

static int read_le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

PcxRows pcx_rows_start(const uint8_t* header) {
    // Ymax and the line length are signed 16-bit; in int, Ymax 32767 does not wrap.
    int rows = std::clamp(read_le16(header + 10) + 1, 0, PCX_SIDE);
    return {rows, read_le16(header + 66), 0, false};
}

namespace {

constexpr bool is_run(uint8_t b) { return (b & 0xC0) == 0xC0; }

// Counting the columns of the codes past the drawn part of a line, 64 bytes at a time. A byte with
// both top bits set is a run code only where it is not the value of the code before it; in a
// stretch of such bytes that starts on a code, codes and values alternate.
constexpr uint64_t EVEN_BITS = 0x5555555555555555ull;
constexpr uint64_t LOW_SIX = 0x3F3F3F3F3F3F3F3Full;

// The 8-byte mask for each 8-bit pattern: byte k is 0xFF where bit k is set.
constexpr auto byte_masks = [] {
    struct { uint64_t mask[256]; } t{};
    for (int m = 0; m < 256; m++)
        for (int k = 0; k < 8; k++)
            if (m & (1 << k)) t.mask[m] |= 0xFFull << (8 * k);
    return t;
}();

inline uint64_t load8(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Bit k set where byte k of the little-endian word has both top bits set.
inline unsigned run_bytes8(uint64_t w) {
    uint64_t t = (w & (w << 1)) & 0x8080808080808080ull;
    return static_cast<unsigned>(((t >> 7) * 0x0102040810204080ull) >> 56);
}

// The codes of 64 bytes that begin on a code, from the mask of their bytes with both top bits set.
inline uint64_t run_codes(uint64_t high) {
    uint64_t starts = high & ~(high << 1);
    uint64_t odd_started = (high + (starts & EVEN_BITS)) & high;
    uint64_t even_started = high ^ odd_started;
    return (even_started & EVEN_BITS) | (odd_started & ~EVEN_BITS);
}

// Columns that the 64 bytes at p cover, and in *used the bytes they take (65 when the last byte is
// a run code, whose value lies past them).
inline int block_columns(const uint8_t* p, size_t* used) {
    uint64_t words[8], high = 0;
    for (int k = 0; k < 8; k++) {
        words[k] = load8(p + 8 * k);
        high |= static_cast<uint64_t>(run_bytes8(words[k])) << (8 * k);
    }
    uint64_t codes = run_codes(high);
    uint64_t singles = ~(codes | (codes << 1));
    // Run lengths summed in four 16-bit lanes: at most 8 x 2 x 63 each.
    uint64_t lanes = 0;
    for (int k = 0; k < 8; k++) {
        uint64_t n = words[k] & byte_masks.mask[(codes >> (8 * k)) & 0xFF] & LOW_SIX;
        lanes += (n & 0x00FF00FF00FF00FFull) + ((n >> 8) & 0x00FF00FF00FF00FFull);
    }
    *used = 64 + (codes >> 63);
    return std::popcount(singles) + static_cast<int>((lanes * 0x0001000100010001ull) >> 48);
}

// One code at data[pos]: its column count into *n and its value into *value; false when the data
// ends inside it.
inline bool code_read(const uint8_t* data, size_t* pos, size_t end, int* n, uint8_t* value) {
    if (*pos >= end) return false;
    uint8_t b = data[*pos];
    if (!is_run(b)) {
        *n = 1;
        *value = b;
        *pos += 1;
        return true;
    }
    if (*pos + 1 >= end) return false;   // a run code without its value
    *n = b & 0x3F;
    *value = data[*pos + 1];
    *pos += 2;
    return true;
}

// Decodes one line from data[*pos, end) into row (256 bytes: the line's first `width` columns,
// then 0). False when the data ends inside the line, with *pos past the last whole code.
bool line_decode(const uint8_t* data, size_t* at, size_t end, int bytes_per_line, uint8_t* row) {
    const int width = std::min(bytes_per_line, PCX_SIDE);
    size_t pos = *at;
    int c = 0, n = 0;
    uint8_t value = 0;
    bool whole = true;
    // 1. The columns on the page. Eight single pixels in a row are copied at once.
    while (c < width) {
        if (c + 8 <= width && pos + 8 <= end && run_bytes8(load8(data + pos)) == 0) {
            std::memcpy(row + c, data + pos, 8);
            c += 8;
            pos += 8;
            continue;
        }
        if (!code_read(data, &pos, end, &n, &value)) {
            whole = false;
            break;
        }
        if (n == 1) {
            row[c] = value;
        } else {
            int stop = std::min(c + n, width);
            if (stop > c) std::memset(row + c, value, static_cast<size_t>(stop - c));
        }
        c += n;
    }
    const int drawn = std::clamp(c, 0, width < 0 ? 0 : width);
    std::memset(row + drawn, 0, static_cast<size_t>(PCX_SIDE - drawn));
    // 2. The columns past the page are only counted. A line of 0 or fewer bytes takes one code.
    if (whole && width <= 0) whole = code_read(data, &pos, end, &n, &value);
    if constexpr (std::endian::native == std::endian::little) {
        size_t used = 0;
        while (whole && c < bytes_per_line && pos + 65 <= end) {
            int columns = block_columns(data + pos, &used);
            if (c + columns >= bytes_per_line) break;   // the line ends in there: code by code
            c += columns;
            pos += used;
        }
    }
    while (whole && c < bytes_per_line) {
        whole = code_read(data, &pos, end, &n, &value);
        if (whole) c += n;
    }
    *at = pos;
    return whole;
}

}  // namespace

size_t pcx_rows_decode(PcxRows* rows, const uint8_t* data, size_t size, bool last, uint8_t* page) {
    size_t pos = 0;
    while (!rows->done && rows->row < rows->rows && pos < size) {
        size_t row_start = pos;
        bool whole = line_decode(data, &pos, size, rows->bytes_per_line, page + rows->row * PCX_SIDE);
        if (!whole && !last) {
            pos = row_start;   // decoded again once its data is whole
            break;
        }
        rows->row++;
        if (!whole) break;   // the data ends in this row
    }
    if (last || rows->row >= rows->rows) {
        if (!rows->done)
            std::memset(page + rows->row * PCX_SIDE, 0, static_cast<size_t>((PCX_SIDE - rows->row) * PCX_SIDE));
        rows->done = true;
    }
    return pos;
}

const char* pcx_decode(const uint8_t* file, size_t size, PcxPicture* picture) {
    if (const char* refused = pcx_header_check(file, size)) return refused;
    const uint8_t* block = file + size - PCX_PALETTE_BYTES;
    for (int i = 0; i < PCX_PALETTE_BYTES; i++) picture->palette[i] = block[i] >> 2;
    PcxRows rows = pcx_rows_start(file);
    size_t data = std::min(size - PCX_HEADER_BYTES, PCX_DATA_LIMIT);
    pcx_rows_decode(&rows, file + PCX_HEADER_BYTES, data, true, picture->page);
    return nullptr;
}
