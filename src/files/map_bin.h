// The pattern map as raw bytes for game code: 512 x 512 16-bit cell values, row by row (row 0
// first, each row column 0 first), little-endian unless `big_endian`. `cells` is in the pattern
// map's layout, cell (X, Y) at X * 512 + Y.
#pragma once
#include <cstdint>
#include <string>

std::string bin_encode(const uint16_t* cells, bool big_endian = false);
