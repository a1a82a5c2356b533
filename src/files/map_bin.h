// The pattern map as raw bytes for game code: 512 x 512 16-bit cell values, row by row (row 0
// first, each row column 0 first), little-endian unless `big_endian`. `cells` is in the pattern
// map's layout, cell (X, Y) at X * 512 + Y.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string bin_encode(const uint16_t* cells, bool big_endian = false);

// The size of a .BIN, and the reason one of another size is refused.
constexpr size_t BIN_BYTES = size_t{512} * 512 * 2;
inline constexpr char BIN_BAD_SIZE[] = "BAD SIZE";

// Reads a .BIN as bin_encode writes it (little-endian) into `cells`: nullptr, or BIN_BAD_SIZE and
// `cells` untouched when `size` is not BIN_BYTES.
const char* bin_decode(const uint8_t* bytes, size_t size, uint16_t* cells);
