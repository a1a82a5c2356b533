/*
 * Turns a tile layer's data into cell values. Each encoding is decoded to 32-bit gids that go one
 * by one through gid_take, which checks and stores them; binary data gets there by way of
 * gids_from_bytes. The GidSink holds the state between calls: its running count gives a gid's
 * position, so gids must come row by row, and gid_finish must follow the last. A refusal sets the
 * reason and stops the decoding, with the cells stored before it left in place.
 */
#include "files/tmx_gids.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/tmx.h"
#include "files/tmx_format.h"

static bool refuse(GidSink& sink, const char* reason) {
    sink.reason = reason;
    return false;
}

bool gid_take(GidSink& sink, uint32_t gid) {
    if (sink.count >= sink.width * sink.height) return refuse(sink, "BAD DATA");
    // A turned tile has no cell value; a mirrored one keeps its flips in the value's bits.
    if (gid & GID_TURNS) return refuse(sink, "FLIPPED");
    // The flips are read before the mask below clears them; the range tests need the bare gid.
    const uint16_t flips = tmx_cell_flips(gid);
    gid &= ~GID_FLIP_BITS;
    uint32_t first = sink.firstgid;
    int bank = -1;
    // Gid 0 is the empty cell and belongs to no tileset. A gid outside the first tileset may still
    // lie in a bank's 256.
    if (gid != 0 && (gid < sink.firstgid || gid - sink.firstgid >= sink.tiles)) {
        for (int k = 0; k < 15 && bank < 0; k++)
            if (sink.bank_firstgid[k] != 0 && gid >= sink.bank_firstgid[k] && gid - sink.bank_firstgid[k] < TMX_TILES)
                bank = k;
        if (bank < 0) return refuse(sink, "BAD TILE");
        first = sink.bank_firstgid[bank];
    }
    // Gids run along rows while cells run down columns: in a layer 600 wide, count 1205 is x 5, y
    // 2, stored at 5 * 512 + 2 = 2562. Cells beyond 512 are checked and counted but not stored.
    long long x = sink.count % sink.width, y = sink.count / sink.width;
    if (x < TMX_MAP_SIDE && y < TMX_MAP_SIDE) {
        // With first 1, gid 18 is tile 17 and cell 17, and gid 1 is tile 0 and cell 256. An empty
        // cell drops its flips.
        sink.cells[x * TMX_MAP_SIDE + y] = gid == 0 ? 0 : (uint16_t)(tmx_cell_of(gid - first) | flips);
        if (bank >= 0 && sink.attrs) sink.attrs[x * TMX_MAP_SIDE + y] = attr_with_bank(0, bank);
    }
    sink.count++;
    return true;
}

bool gid_finish(GidSink& sink) {
    // Leftover partial bytes mean that the binary data ended inside a gid.
    if (sink.partial_n != 0 || sink.count != sink.width * sink.height) return refuse(sink, "BAD DATA");
    return true;
}

// Binary layer data: little-endian 32-bit gids, in pieces that need not end on a gid.
static bool gids_from_bytes(GidSink& sink, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++) {
        sink.partial[sink.partial_n++] = p[i];
        if (sink.partial_n < 4) continue;
        sink.partial_n = 0;
        // The top byte is widened first, as shifting it by 24 as an int could run into the sign
        // bit.
        uint32_t gid = sink.partial[0] | sink.partial[1] << 8 | sink.partial[2] << 16 | uint32_t{sink.partial[3]} << 24;
        if (!gid_take(sink, gid)) return false;
    }
    return true;
}

static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* scan_number(const char* p, uint64_t* value) {
    uint64_t v = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        // Ten digits cannot overflow 64 bits but can exceed 32, so callers check the range
        // themselves.
        if (++digits > 10) return nullptr;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (digits == 0) return nullptr;
    *value = v;
    return p;
}

bool gids_from_csv(GidSink& sink, const char* p) {
    for (;;) {
        while (is_space(*p)) p++;
        uint64_t gid;
        p = scan_number(p, &gid);
        if (!p || gid > 0xFFFFFFFFu) return refuse(sink, "BAD DATA");
        if (!gid_take(sink, static_cast<uint32_t>(gid))) return false;
        while (is_space(*p)) p++;
        if (*p == '\0') return gid_finish(sink);
        // A number must follow each comma, so a trailing comma is refused, as is empty text.
        if (*p++ != ',') return refuse(sink, "BAD DATA");
    }
}

// Standard base64 with or without its padding, white space anywhere; false when anything else
// is in it.
static bool base64_decode(const char* p, std::vector<uint8_t>& out) {
    uint32_t bits = 0;
    int nbits = 0, pads = 0;
    size_t chars = 0;
    for (; *p; p++) {
        char c = *p;
        if (is_space(c)) continue;
        if (c == '=') {
            pads++;
            continue;
        }
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26
              : c >= '0' && c <= '9' ? c - '0' + 52 : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (v < 0 || pads > 0) return false;
        chars++;
        // Only the low nbits bits are still pending; older ones shift out at the top. "TW" gives
        // 19 * 64 + 22 = 1238 in 12 bits: the byte 1238 >> 4 = 77 goes out and 4 bits wait.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        nbits += 6;
        if (nbits >= 8) {
            nbits -= 8;
            out.push_back(static_cast<uint8_t>(bits >> nbits));
        }
    }
    // A lone last character holds 6 bits, too few for a byte. Padding, when present, must complete
    // a group of four.
    if (chars % 4 == 1 || pads > 2 || (pads > 0 && (chars + pads) % 4 != 0)) return false;
    return true;
}

// Inflates zlib or gzip data into the sink piece by piece, never producing more than the
// layer's width x height gids can need: a stream that would is refused there and then.
static bool gids_from_deflate(GidSink& sink, const std::vector<uint8_t>& in, bool gzip) {
    const uint64_t need = static_cast<uint64_t>(sink.width * sink.height) * 4;
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip header instead of its own.
    if (inflateInit2(&zs, gzip ? 15 + 16 : 15) != Z_OK) return refuse(sink, "BAD DATA");
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    std::vector<uint8_t> piece(1 << 16);
    uint64_t got = 0;
    bool ok = true;
    for (;;) {
        // One byte beyond the need shows up a stream that is too long, and leaves room to reach
        // the end of one that fits: a 2 x 2 layer needs 16 bytes and gets room for 17.
        uInt room = static_cast<uInt>(std::min<uint64_t>(piece.size(), need - got + 1));
        zs.next_out = piece.data();
        zs.avail_out = room;
        // On input cut short, inflate ends up making no progress and returns Z_BUF_ERROR, which is
        // refused below.
        int r = inflate(&zs, Z_NO_FLUSH);
        size_t n = room - zs.avail_out;
        got += n;
        if (got > need) ok = refuse(sink, "BAD DATA");
        else if (!gids_from_bytes(sink, piece.data(), n)) ok = false;
        else if (r == Z_STREAM_END && zs.avail_in != 0) ok = refuse(sink, "BAD DATA");
        else if (r != Z_OK && r != Z_STREAM_END) ok = refuse(sink, "BAD DATA");
        if (!ok || r == Z_STREAM_END) break;
    }
    inflateEnd(&zs);
    return ok && gid_finish(sink);
}

// Decompresses zstd data into the sink piece by piece, with the same bound as the inflate above.
static bool gids_from_zstd(GidSink& sink, const std::vector<uint8_t>& in) {
    const uint64_t need = static_cast<uint64_t>(sink.width * sink.height) * 4;
    ZSTD_DStream* zs = ZSTD_createDStream();
    if (!zs) return refuse(sink, "BAD DATA");
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    std::vector<uint8_t> piece(1 << 16);
    uint64_t got = 0;
    bool ok = true;
    size_t r = 1;   // 0 once a frame is whole
    while (ok) {
        ZSTD_outBuffer output{piece.data(), static_cast<size_t>(std::min<uint64_t>(piece.size(), need - got + 1)), 0};
        r = ZSTD_decompressStream(zs, &output, &input);
        // The total is tested before the piece reaches the sink. A full output buffer may leave
        // more to flush, so used-up input counts as cut short only when the output has room left.
        got += output.pos;
        if (ZSTD_isError(r) || got > need) ok = refuse(sink, "BAD DATA");
        else if (!gids_from_bytes(sink, piece.data(), output.pos)) ok = false;
        else if (r == 0 && input.pos == input.size) break;
        else if (r == 0) ok = refuse(sink, "BAD DATA");   // bytes after the frame
        else if (input.pos == input.size && output.pos < output.size) ok = refuse(sink, "BAD DATA");   // cut short
    }
    ZSTD_freeDStream(zs);
    return ok && gid_finish(sink);
}

bool gids_from_base64(GidSink& sink, const char* text, const char* compression) {
    std::vector<uint8_t> bytes;
    bytes.reserve(std::strlen(text) / 4 * 3 + 3);
    if (!base64_decode(text, bytes)) return refuse(sink, "BAD DATA");
    if (std::strcmp(compression, "zlib") == 0) return gids_from_deflate(sink, bytes, false);
    if (std::strcmp(compression, "gzip") == 0) return gids_from_deflate(sink, bytes, true);
    if (std::strcmp(compression, "zstd") == 0) return gids_from_zstd(sink, bytes);
    if (*compression != '\0') return refuse(sink, "BAD DATA");
    // Uncompressed data has a known length, so a wrong one is refused before any cell is written.
    if (bytes.size() != static_cast<uint64_t>(sink.width * sink.height) * 4) return refuse(sink, "BAD DATA");
    return gids_from_bytes(sink, bytes.data(), bytes.size()) && gid_finish(sink);
}
