#include "files/pcx.h"

#include <algorithm>
#include <cstring>

#include "files/file_read.h"
#include "files/picture.h"
#include "platform/png.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

static int read_le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// Bits and planes of the kinds pcx_image_read decodes: up to 8 bits of palette index a pixel,
// packed within each plane's line, or three or four planes of 8-bit components.
static bool kind_decoded(int bits, int planes) {
    if (bits == 8) return planes == 1 || planes == 3 || planes == 4;
    return (bits == 1 || bits == 2 || bits == 4) && planes >= 1 && planes <= 4 && bits * planes <= 8;
}

const char* pcx_header_read(const uint8_t* start, uint64_t file_size, PcxHeader* header) {
    header->other_kind = false;
    // Maker, version, run-length encoding: as much of them as the file holds.
    if (file_size > 0 && start[0] != 0x0A) return PCX_NOT_PCX;
    if (file_size > 1 && start[1] > 5) return PCX_NOT_PCX;
    if (file_size > 2 && start[2] != 1) return PCX_NOT_PCX;
    // Bits per pixel and planes, where the file holds them: before the version and the length, as
    // a true-colour picture has no palette block and may be shorter than one.
    const char* kind = nullptr;
    if (file_size > 65 && (start[3] != 8 || start[65] != 1))
        kind = start[3] == 8 && start[65] == 3 ? PCX_24_BIT : PCX_NOT_8_BIT;
    else if (file_size > 1 && start[1] != 5)
        kind = PCX_OLD;
    const bool other = kind && file_size >= static_cast<uint64_t>(PCX_HEADER_BYTES) && kind_decoded(start[3], start[65]);
    if (!kind && file_size < static_cast<uint64_t>(PCX_HEADER_BYTES + PCX_PALETTE_BYTES)) return PCX_TOO_SHORT;
    header->other_kind = other;
    if (kind && !other) return kind;
    // The corners and the line length are signed 16-bit; in int, nothing wraps.
    const int xmin = read_le16(start + 4), ymin = read_le16(start + 6);
    const int xmax = read_le16(start + 8), ymax = read_le16(start + 10);
    header->version = start[1];
    header->bits = start[3];
    header->planes = start[65];
    header->bytes_per_line = read_le16(start + 66);
    header->width = xmax - xmin + 1;
    header->height = ymax - ymin + 1;
    if (header->width <= 0 || header->height <= 0 || header->bytes_per_line <= 0 ||
        header->bytes_per_line * 8 < header->width * header->bits) {
        header->other_kind = false;
        return PCX_BAD_SIZE;
    }
    header->rows = std::clamp(header->height, 0, PCX_SIDE);
    // A line's columns: as many of its pixels as its bytes hold, and not its padding.
    const int held = header->bytes_per_line > 0 ? header->bytes_per_line * 8 / header->bits : 0;
    header->columns = std::clamp(std::min(header->width, held), 0, PCX_SIDE);
    return kind;
}

PcxRows pcx_rows_start(const PcxHeader& header) {
    PcxRows rows{header.rows, header.columns, header.bytes_per_line, header.bits, header.planes,
                 header.bits == 8 && header.planes > 1 ? 4 : 1, 0, false, false, {}};
    // Another kind's line is kept whole, with room for a run's whole-word stores past its end.
    if (header.other_kind) rows.line.resize(static_cast<size_t>(std::max(header.bytes_per_line, 0) * header.planes) + 72);
    return rows;
}

namespace {

constexpr bool is_run(uint8_t b) { return (b & 0xC0) == 0xC0; }

#if defined(__x86_64__)
// The columns of a line past the page are counted 64 bytes at a time where the processor has AVX2
// (the scalar loop below does the rest, and all of it elsewhere). A byte with both top bits set is
// a run code only where it is not the value of the code before it: in a stretch of such bytes that
// starts on a code, codes and values alternate.
#define PCX_WIDE __attribute__((target("avx2")))

// The codes of 64 bytes that begin on a code, from the mask of their bytes with both top bits set.
inline uint64_t run_codes(uint64_t high) {
    constexpr uint64_t even_bits = 0x5555555555555555ull;
    uint64_t starts = high & ~(high << 1);
    uint64_t odd_started = (high + (starts & even_bits)) & high;
    uint64_t even_started = high ^ odd_started;
    return (even_started & even_bits) | (odd_started & ~even_bits);
}

// Bit k set where byte k of the 32 has both top bits set.
PCX_WIDE inline uint64_t run_bytes32(__m256i v) {
    const __m256i top = _mm256_set1_epi8(static_cast<char>(0xC0));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(v, top), top)));
}

// Byte k is 0xFF where bit k of `bits` is set, else 0.
PCX_WIDE inline __m256i byte_mask32(uint32_t bits) {
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,
                                            2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i select = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    __m256i spread_bits = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)), spread);
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread_bits, select), select);
}

// For the 32 bytes, each a code where `codes` says: the sum of n - 2 over the codes, n a code's run
// length, plus 128 for each byte (so that every byte's term is one unsigned byte), in four 64-bit
// lanes, one for each 8 bytes.
PCX_WIDE inline __m256i run_terms32(__m256i v, uint32_t codes) {
    // A code byte is 0xC0 + n.
    __m256i n_less_2 = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(0xC2)));
    __m256i term = _mm256_xor_si256(_mm256_and_si256(n_less_2, byte_mask32(codes)),
                                    _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_sad_epu8(term, _mm256_setzero_si256());
}

// Counts the columns from data[*at] on into *columns, 64 bytes at a time, as long as the line goes
// on past them, then 8 bytes at a time within the 64 where it ends; the last few codes are left to
// the scalar loop. A code and its value are a token of n columns, a single byte one of 1: 8 bytes
// cover 8 columns and n - 2 more for each code. A token that starts in them and ends past them is
// counted with them, and its value not with the next. The blocks lie 64 bytes apart whatever they
// hold, so that the next one can be read before this one is decoded.
PCX_WIDE void blocks_count(const uint8_t* data, size_t* at, size_t end, int* columns, int bytes_per_line) {
    size_t pos = *at;
    int c = *columns;
    uint64_t carried = 0;   // 1: the block's first byte is the value of a code before it
    while (c < bytes_per_line && pos + 65 <= end) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + pos));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + pos + 32));
        // A first byte that is a value is no code, and the codes after it start from the next.
        const uint64_t codes = run_codes((run_bytes32(v0) | run_bytes32(v1) << 32) & ~carried);
        const __m256i t0 = run_terms32(v0, static_cast<uint32_t>(codes));
        const __m256i t1 = run_terms32(v1, static_cast<uint32_t>(codes >> 32));
        const __m256i sums = _mm256_add_epi64(t0, t1);
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        const uint64_t past = codes >> 63;
        const int block = 64 + _mm_cvtsi128_si32(half) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(half, half)) -
                          64 * 128 + static_cast<int>(past) - static_cast<int>(carried);
        if (c + block < bytes_per_line) {
            c += block;
            pos += 64;
            carried = past;
            continue;
        }
        // The line ends in these 64 bytes: find the 8 in which it does.
        alignas(32) int64_t groups[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(groups), t0);
        _mm256_store_si256(reinterpret_cast<__m256i*>(groups + 4), t1);
        for (int g = 0; g < 8; g++) {
            const uint64_t group_past = (codes >> (8 * g + 7)) & 1;
            const int group = 8 + static_cast<int>(groups[g]) - 8 * 128 + static_cast<int>(group_past) -
                              static_cast<int>(carried);
            if (c + group >= bytes_per_line) break;
            c += group;
            pos += 8;
            carried = group_past;
        }
        break;
    }
    *at = pos + carried;
    *columns = c;
}

// The same count 256 bytes at a time where the processor has AVX-512 (its byte masks are the code
// masks as they are), and the token at which the line ends found in its 64 bytes without a loop.
#define PCX_WIDER __attribute__((target("avx512f,avx512bw,avx512vnni,bmi,lzcnt,popcnt")))

// The codes of 64 bytes from `high` (their bytes with both top bits set) and `carried` (1: the first
// byte is the value of a code before them): run_codes of the bytes that can be codes.
inline uint64_t block_codes(uint64_t high, uint64_t carried) { return run_codes(high & ~carried); }

// Whether the block after 64 bytes begins on a value: their last byte is a code. Apart from the
// codes, so that the next block need not wait for them. Every stretch of bytes with both top bits
// set but the first starts after a byte that ends a token, so on a code; the last byte is a code
// when the stretch it ends is odd in length, and a block of such bytes alone passes on what it was
// given.
inline uint64_t block_carries(uint64_t high, uint64_t carried) {
    const uint64_t low = ~high;
    const uint64_t stretch = low ? static_cast<uint64_t>(__builtin_clzll(low)) : 64;   // the bytes it ends
    return (stretch & 1) | (carried & (stretch >> 6));
}

// The run length n of each code of the 64 bytes, 0 at every other byte. The block's columns are
// 64, plus n - 2 for each code, plus 1 where its last code's value is in the next block, less 1
// where its first byte is the value of the block before's last code.
PCX_WIDER inline __m512i run_lengths64(__m512i block, uint64_t codes) {
    return _mm512_maskz_sub_epi8(_cvtu64_mask64(codes), block, _mm512_set1_epi8(static_cast<char>(0xC0)));
}

PCX_WIDER inline int byte_sum64(__m512i bytes) {
    return static_cast<int>(_mm512_reduce_add_epi64(_mm512_sad_epu8(bytes, _mm512_setzero_si512())));
}

PCX_WIDER inline uint64_t high_bytes64(__m512i block) {
    return _cvtmask64_u64(_mm512_cmpge_epu8_mask(block, _mm512_set1_epi8(static_cast<char>(0xC0))));
}

// The line of which `need` columns remain ends in the 64 bytes at data[pos], whose codes are
// `codes`: the end of the token that reaches it into *at (a code's value may be the next block's
// first byte); returns the columns up to there.
PCX_WIDER int line_end_find(const uint8_t* data, size_t pos, uint64_t codes, uint64_t carried, int need, size_t* at) {
    const __m512i block = _mm512_loadu_si512(data + pos);
    // Each token's columns at its first byte: n at a code, 1 at a single byte, 0 at a value.
    const uint64_t values = codes << 1 | carried;
    const __m512i ones = _mm512_maskz_set1_epi8(_cvtu64_mask64(~(codes | values)), 1);
    const __m512i tokens = _mm512_mask_sub_epi8(ones, _cvtu64_mask64(codes), block, _mm512_set1_epi8(static_cast<char>(0xC0)));
    // The columns up to the end of each group of 8 bytes, and the first group that reaches `need`.
    __m512i sums = _mm512_sad_epu8(tokens, _mm512_setzero_si512());
    sums = _mm512_add_epi64(sums, _mm512_alignr_epi64(sums, _mm512_setzero_si512(), 7));
    sums = _mm512_add_epi64(sums, _mm512_alignr_epi64(sums, _mm512_setzero_si512(), 6));
    sums = _mm512_add_epi64(sums, _mm512_alignr_epi64(sums, _mm512_setzero_si512(), 4));
    const int group = __builtin_ctz(_mm512_cmpge_epi64_mask(sums, _mm512_set1_epi64(need)));
    alignas(64) int64_t upto[8];
    alignas(64) uint8_t token_columns[64];
    _mm512_store_si512(upto, sums);
    _mm512_store_si512(token_columns, tokens);
    int c = group > 0 ? static_cast<int>(upto[group - 1]) : 0;
    int k = 8 * group;
    for (;; k++) {
        c += token_columns[k];
        if (c >= need) break;
    }
    *at = pos + static_cast<size_t>(k) + 1 + ((codes >> k) & 1);
    return c;
}

PCX_WIDER void blocks_count512(const uint8_t* data, size_t* at, size_t end, int* columns, int bytes_per_line) {
    size_t pos = *at;
    int c = *columns;
    uint64_t carried = 0;   // 1: the block's first byte is the value of a code before it
    // 1. Four blocks at a time while the line goes on past them.
    while (c < bytes_per_line && pos + 257 <= end) {
        __m512i lengths = _mm512_setzero_si512();
        uint64_t carry = carried;
        for (int b = 0; b < 4; b++) {
            const __m512i block = _mm512_loadu_si512(data + pos + 64 * b);
            const uint64_t high = high_bytes64(block);
            const uint64_t codes = block_codes(high, carry);
            carry = block_carries(high, carry);
            const __m512i less2 = _mm512_maskz_sub_epi8(_cvtu64_mask64(codes), block, _mm512_set1_epi8(static_cast<char>(0xC2)));
            lengths = _mm512_dpbusd_epi32(lengths, _mm512_set1_epi8(1), less2);
        }
        const int four = 256 + _mm512_reduce_add_epi32(lengths) + static_cast<int>(carry) - static_cast<int>(carried);
        if (c + four >= bytes_per_line) break;
        c += four;
        pos += 256;
        carried = carry;
    }
    // 2. Then one at a time, to the one in which the line ends.
    while (c < bytes_per_line && pos + 65 <= end) {
        const __m512i block = _mm512_loadu_si512(data + pos);
        const uint64_t high = high_bytes64(block);
        const uint64_t codes = block_codes(high, carried);
        const uint64_t past = block_carries(high, carried);
        const int one = 64 + byte_sum64(run_lengths64(block, codes)) - 2 * __builtin_popcountll(codes) +
                        static_cast<int>(past) - static_cast<int>(carried);
        if (c + one >= bytes_per_line) {
            *columns = c + line_end_find(data, pos, codes, carried, bytes_per_line - c, at);
            return;
        }
        c += one;
        pos += 64;
        carried = past;
    }
    *at = pos + carried;
    *columns = c;
}

#endif

}  // namespace

PcxCounting pcx_counting_widest() {
#if defined(__x86_64__)
    static const PcxCounting widest = [] {
        __builtin_cpu_init();
        if (!__builtin_cpu_supports("avx2")) return PCX_COUNT_PLAIN;
        const bool wider = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vnni") && __builtin_cpu_supports("bmi") &&
                           __builtin_cpu_supports("lzcnt") && __builtin_cpu_supports("popcnt");
        return wider ? PCX_COUNT_AVX512 : PCX_COUNT_AVX2;
    }();
    return widest;
#else
    return PCX_COUNT_PLAIN;
#endif
}

PcxCounting pcx_counting = pcx_counting_widest();

namespace {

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

// n pixels of `value` from dst on, written eight at a time: dst has room for up to 7 more.
inline void run_put(uint8_t* dst, uint8_t value, int n) {
    const uint64_t eight = value * 0x0101010101010101ull;
    for (int k = 0; k < n; k += 8) std::memcpy(dst + k, &eight, 8);
}

// Decodes one line of `line_bytes` bytes (all its planes) from data[*at, end): its first `keep`
// bytes into out (room for 64 more), 0 past where the data ends, the rest only counted. False when
// the data ends inside the line, with *at past the last whole code.
bool line_decode(const uint8_t* data, size_t* at, size_t end, int line_bytes, int keep, uint8_t* out) {
    size_t pos = *at;
    int c = 0, n = 0;
    uint8_t value = 0;
    bool whole = true;
    // 1. The bytes kept: while a whole code is sure to be there, without a test of the end.
    while (c < keep && pos + 2 <= end) {
        const uint8_t b = data[pos];
        if (!is_run(b)) {
            out[c++] = b;
            pos++;
            continue;
        }
        n = b & 0x3F;
        run_put(out + c, data[pos + 1], n);
        pos += 2;
        c += n;
    }
    while (c < keep) {
        if (pos + 1 < end && !is_run(data[pos])) {
            out[c++] = data[pos++];
            continue;
        }
        if (!code_read(data, &pos, end, &n, &value)) {
            whole = false;
            break;
        }
        run_put(out + c, value, n);
        c += n;
    }
    const int drawn = std::clamp(c, 0, std::max(keep, 0));
    std::memset(out + drawn, 0, static_cast<size_t>(std::max(keep, 0) - drawn));
    // 2. The bytes past them are only counted. A line of 0 or fewer bytes takes one code.
    if (whole && line_bytes <= 0) whole = code_read(data, &pos, end, &n, &value);
#if defined(__x86_64__)
    const PcxCounting counting = std::min(pcx_counting, pcx_counting_widest());
    if (whole && counting == PCX_COUNT_AVX512) blocks_count512(data, &pos, end, &c, line_bytes);
    else if (whole && counting == PCX_COUNT_AVX2) blocks_count(data, &pos, end, &c, line_bytes);
#endif
    while (whole && c < line_bytes) {
        whole = code_read(data, &pos, end, &n, &value);
        if (whole) c += n;
    }
    *at = pos;
    return whole;
}

// The pixels of another kind's line (all its planes, `line` as decoded) into a page row.
void pixels_take(const PcxRows& rows, const uint8_t* line, uint8_t* row) {
    const int bpl = rows.bytes_per_line;
    if (rows.channels == 4) {
        for (int x = 0; x < rows.columns; x++) {
            for (int p = 0; p < 3; p++) row[4 * x + p] = line[p * bpl + x];
            row[4 * x + 3] = rows.planes == 4 ? line[3 * bpl + x] : 255;
        }
        std::memset(row + 4 * rows.columns, 0, static_cast<size_t>(4 * (PCX_SIDE - rows.columns)));
        return;
    }
    const int bits = rows.bits, mask = (1 << bits) - 1;
    for (int x = 0; x < rows.columns; x++) {
        const int bit = x * bits, shift = 8 - bits - bit % 8;
        int value = 0;
        for (int p = 0; p < rows.planes; p++) value |= ((line[p * bpl + bit / 8] >> shift) & mask) << (p * bits);
        row[x] = static_cast<uint8_t>(value);
    }
    std::memset(row + rows.columns, 0, static_cast<size_t>(PCX_SIDE - rows.columns));
}

// One line into its page row (256 pixels of rows.channels bytes); `last_row`: the page's last.
bool row_decode(PcxRows* rows, const uint8_t* data, size_t* at, size_t end, uint8_t* row, bool last_row) {
    if (!rows->line.empty()) {
        const int line_bytes = rows->bytes_per_line * rows->planes;
        const bool whole = line_decode(data, at, end, line_bytes, std::max(line_bytes, 0), rows->line.data());
        pixels_take(*rows, rows->line.data(), row);
        return whole;
    }
    // The page's kind: the columns on the page, straight into the row where the page's next row
    // gives room for whole-word stores past it (that row is decoded or cleared after this one),
    // else built in a line.
    uint8_t line[PCX_SIDE + 64];
    uint8_t* out = last_row ? line : row;
    const bool whole = line_decode(data, at, end, rows->bytes_per_line, rows->columns, out);
    std::memset(out + rows->columns, 0, static_cast<size_t>(PCX_SIDE - rows->columns));
    if (last_row) std::memcpy(row, line, PCX_SIDE);
    return whole;
}

}  // namespace

size_t pcx_rows_decode(PcxRows* rows, const uint8_t* data, size_t size, bool last, uint8_t* page) {
    size_t pos = 0;
    while (!rows->done && rows->row < rows->rows && pos < size) {
        size_t row_start = pos;
        bool whole = row_decode(rows, data, &pos, size, page + rows->row * PCX_SIDE * rows->channels,
                                rows->row == PCX_SIDE - 1);
        if (!whole && !last) {
            pos = row_start;   // decoded again once its data is whole
            break;
        }
        rows->row++;
        if (!whole) {   // the data ends in this row
            rows->short_data = true;
            break;
        }
    }
    if (last && rows->row < rows->rows) rows->short_data = true;
    if (last || rows->row >= rows->rows) {
        if (!rows->done)
            std::memset(page + rows->row * PCX_SIDE * rows->channels, 0,
                        static_cast<size_t>((PCX_SIDE - rows->row) * PCX_SIDE * rows->channels));
        rows->done = true;
    }
    return pos;
}

namespace {

// Picture data is read a piece at a time: first what a page of small pictures takes, then as much
// as the rows still to come took so far, and a little more.
constexpr size_t FIRST_PIECE = 64 * 1024;
constexpr size_t PIECE_SLACK = 4 * 1024;

// The page rows of the picture data from `from` to `end`, read only as far as the rows take. A
// read that fails ends the data there, like the end of the file. False when the data ended
// before the rows did.
bool rows_read(FileBytes* file, const PcxHeader& header, uint64_t from, uint64_t end, uint8_t* page) {
    PcxRows rows = pcx_rows_start(header);
    uint64_t at = from;   // the first byte not yet decoded
    size_t piece = file->memory ? static_cast<size_t>(end - from) : FIRST_PIECE;
    while (!rows.done) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(piece, end - at)), got = 0;
        const uint8_t* data = file_bytes_at(file, at, want, &got);
        const bool last = got < want || at + got >= end;
        size_t used = pcx_rows_decode(&rows, data, got, last, page);
        at += used;
        // The rows to come, at the bytes a row took so far; twice the piece while not one row fits.
        size_t per_row = rows.row > 0 ? static_cast<size_t>(at - from) / static_cast<size_t>(rows.row) : 0;
        piece = rows.row > 0 && used > 0 ? static_cast<size_t>(rows.rows - rows.row) * per_row + PIECE_SLACK
                                         : want * 2;
    }
    return !rows.short_data;
}

}  // namespace

// The file's header into *header; nullptr, or the reason (PCX_CANT_READ where it cannot be read).
static const char* header_of(FileBytes* file, PcxHeader* header) {
    size_t got = 0;
    const uint8_t* start = file_bytes_at(file, 0, PCX_HEADER_BYTES, &got);
    if (got < std::min<uint64_t>(file->size, PCX_HEADER_BYTES)) return PCX_CANT_READ;
    return pcx_header_read(start, file->size, header);
}

// The rows of `header`'s picture data, the bytes after the header, into `page`. False when the
// data ended before the rows did.
static bool data_read(FileBytes* file, const PcxHeader& header, uint8_t* page) {
    const uint64_t limit = PCX_DATA_LIMIT * static_cast<uint64_t>(std::max(header.planes, 1));
    const uint64_t data_end = PCX_HEADER_BYTES + std::min<uint64_t>(file->size - PCX_HEADER_BYTES, limit);
    return rows_read(file, header, PCX_HEADER_BYTES, data_end, page);
}

// Whether the page holds less of the picture than the file: larger than it, or data or line
// bytes that end before the picture's do.
static bool picture_cut(const PcxHeader& header, bool whole) {
    return !whole || header.columns < std::min(header.width, PCX_SIDE) || header.width > PCX_SIDE ||
           header.height > PCX_SIDE;
}

const char* pcx_picture_read(FileBytes* file, Picture* picture) {
    // 1. The header is checked before anything else is read.
    PcxHeader header;
    if (const char* refused = header_of(file, &header)) return refused;

    // 2. The palette block, the file's last 768 bytes.
    size_t got = 0;
    uint8_t block[PCX_PALETTE_BYTES];
    const uint8_t* end_block = file_bytes_at(file, file->size - PCX_PALETTE_BYTES, PCX_PALETTE_BYTES, &got);
    if (got != PCX_PALETTE_BYTES) return PCX_CANT_READ;
    std::memcpy(block, end_block, sizeof block);

    // 3. The rows, as they are.
    const bool whole = data_read(file, header, picture->pixels);
    for (int i = 0; i < PCX_PALETTE_BYTES; i++) picture->colors[i] = block[i] >> 2;
        picture->width = header.width;
    picture->height = header.height;
    picture->indexed = true;
    picture->renumbered = false;
    picture->reduced = 0;
    picture->cut = picture_cut(header, whole);
    picture->transparent = false;
    picture->colors_kept = colors_as_written(block, 256);
    return nullptr;
}

const char* pcx_decode(const uint8_t* file, size_t size, Picture* picture) {
    FileBytes bytes(file, size);
    return pcx_picture_read(&bytes, picture);
}

// The palette of another indexed kind: `count` entries of 8-bit r, g, b.
static void other_palette(FileBytes* file, const PcxHeader& header, const uint8_t* start, int count,
                          std::vector<uint8_t>* palette) {
    palette->assign(static_cast<size_t>(count) * 3, 0);
    if (header.bits == 1 && header.planes == 1) {   // bilevel: black and white, whatever the header says
        std::fill(palette->begin() + 3, palette->end(), 255);
        return;
    }
    if (count <= 16) {   // the header's 16 entries
        std::memcpy(palette->data(), start + 16, static_cast<size_t>(count) * 3);
        return;
    }
    // 256 colours: the palette block after its 0x0C marker where the file ends with one, else grey.
    size_t got = 0;
    const uint64_t marked = 1 + PCX_PALETTE_BYTES;
    const uint8_t* block = file->size >= PCX_HEADER_BYTES + marked
                               ? file_bytes_at(file, file->size - marked, static_cast<size_t>(marked), &got)
                               : nullptr;
    if (got == marked && block[0] == 0x0C) {
        std::memcpy(palette->data(), block + 1, static_cast<size_t>(count) * 3);
        return;
    }
    for (int i = 0; i < count; i++)
        for (int c = 0; c < 3; c++) (*palette)[3 * i + c] = static_cast<uint8_t>(i * 255 / (count - 1));
}

const char* pcx_image_read(FileBytes* file, Image* image, Picture* picture) {
    PcxHeader header;
    const char* refused = header_of(file, &header);
    if (!refused) return PCX_NOT_PCX;
    if (!header.other_kind) {
        const bool depth = refused == PCX_NOT_8_BIT || refused == PCX_24_BIT || refused == PCX_OLD;
        if (!depth) return refused;
        return file->size < static_cast<uint64_t>(PCX_HEADER_BYTES) ? PCX_TOO_SHORT : PCX_ODD_DEPTH;
    }
    uint8_t start[PCX_HEADER_BYTES];
    size_t got = 0;
    std::memcpy(start, file_bytes_at(file, 0, PCX_HEADER_BYTES, &got), PCX_HEADER_BYTES);

    PcxRows shape = pcx_rows_start(header);
    std::vector<uint8_t> page(static_cast<size_t>(PCX_SIDE * PCX_SIDE * shape.channels));
    const bool whole = data_read(file, header, page.data());
    image->full_width = header.width;
    image->full_height = header.height;
    image->width = header.columns;
    image->height = header.rows;
    image->indexed = shape.channels == 1;
    image->transparent = header.planes == 4 && header.bits == 8;
    image->pixels.clear();
    const size_t row_bytes = static_cast<size_t>(image->width * (image->indexed ? 1 : 4));
    for (int y = 0; y < image->height; y++) {
        const uint8_t* row = page.data() + static_cast<size_t>(y) * PCX_SIDE * shape.channels;
        image->pixels.insert(image->pixels.end(), row, row + row_bytes);
    }
    if (image->indexed) other_palette(file, header, start, 1 << (header.bits * header.planes), &image->palette);
    else image->palette.clear();

        picture->width = header.width;
    picture->height = header.height;
    picture->indexed = image->indexed;
    picture->cut = picture_cut(header, whole);
    picture->transparent = image->transparent;
    picture->colors_kept = false;
    return nullptr;
}
