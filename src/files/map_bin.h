// The pattern map as raw bytes for game code: 512 x 512 16-bit cell values, row by row (row 0
// first, each row column 0 first), little-endian unless `big_endian`. `cells` is in the pattern
// map's layout, cell (X, Y) at X * 512 + Y.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string bin_encode(const uint16_t* cells, bool big_endian = false);

// The map screen's .BIN: bin_encode's little-endian cells and after them a trailer naming the
// format's version (files/format_version.h): "VELDINE-BIN", a zero byte and the version as four
// little-endian bytes. The cells keep their places, so game code that takes the first 512 KiB
// reads them as before.
constexpr int BIN_FORMAT_VERSION = 1;
inline constexpr char BIN_MAGIC[] = "VELDINE-BIN";
constexpr size_t BIN_TRAILER_BYTES = 16;
std::string bin_file_encode(const uint16_t* cells);

// NAME.ATR beside a .BIN: the cells' attributes (doc/pattern_map.h's cell_attrs bits: 0..3 the
// palette override + 1, 4 priority), one byte a cell, row by row as the cells, no trailer.
constexpr size_t ATR_BYTES = size_t{512} * 512;
std::string attrs_encode(const uint8_t* attrs);
// NAME.ATR beside the map file NAME.BIN (`bin_path`, its folder kept).
std::string atr_path_of(const std::string& bin_path);
// Reads NAME.ATR into `attrs`; false, with `attrs` untouched, for a file of another size.
bool attrs_decode(const uint8_t* bytes, size_t size, uint8_t* attrs);

// The cells alone, and the reason a .BIN of no size it can have is refused.
constexpr size_t BIN_BYTES = size_t{512} * 512 * 2;
inline constexpr char BIN_BAD_SIZE[] = "BAD SIZE";

// Reads a .BIN into `cells`: the raw cells (little-endian), as an earlier version wrote them,
// or cells and trailer as bin_file_encode writes them. nullptr; or BIN_BAD_SIZE, or
// FORMAT_NEWER (said on standard error) when the trailer names a newer version, whatever the
// size; `cells` is then untouched.
const char* bin_decode(const uint8_t* bytes, size_t size, uint16_t* cells);
