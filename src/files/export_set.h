// NAME-SET.PNG: the export's tiles in the order of NAME.CHR, 16 to a row, each in the colours of
// the bank of the first cell that took it (the blank tile in colour 0), so that an artist sees
// what the dedupe kept.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// `pixels` holds 64 values (0..15, row by row) for each tile, `banks` each tile's bank (-1: none);
// `palette` is 256 entries of 6-bit r, g, b. An 8-bit indexed PNG, a pixel of value v of bank k
// being colour 16k + v; "" when libpng refuses.
std::string tile_set_png(const std::vector<uint8_t>& pixels, const std::vector<int>& banks, const uint8_t* palette);
