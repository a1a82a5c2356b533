// The gids of a TMX tile layer, from its CSV or base64 (plain, zlib or gzip) data or one at a
// time, checked against the first tileset and kept as cell values for the top-left 512 x 512.
#pragma once
#include <cstdint>

struct GidSink {
    long long width, height;    // the layer's size in cells, both >= 1
    uint32_t firstgid, tiles;   // the first tileset: its first gid and how many tiles count
    uint16_t* cells;            // 512 x 512 in the pattern map's layout, empty to begin with
    uint8_t* attrs = nullptr;   // likewise: a bank tileset's gid sets its cell's override here
    uint32_t bank_firstgid[15] = {};   // the bank tilesets' first gids (0: none), 256 tiles each
    long long count = 0;        // gids taken so far
    uint8_t partial[4] = {};    // bytes of a gid split across two pieces of binary data
    int partial_n = 0;
    const char* reason = nullptr;
};

// Each returns false, with the reason set, as soon as the data is refused.
bool gid_take(GidSink& sink, uint32_t gid);
// Whether exactly width x height gids came.
bool gid_finish(GidSink& sink);
// A layer's whole data in each encoding, gid_finish included. `compression` is the data's
// attribute ("" for none).
bool gids_from_csv(GidSink& sink, const char* text);
bool gids_from_base64(GidSink& sink, const char* text, const char* compression);

// Reads a decimal number of at most 10 digits at `p`; the end of its digits, or nullptr when
// there are none or too many.
const char* scan_number(const char* p, uint64_t* value);
