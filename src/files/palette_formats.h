// Palette files in the formats other tools read and write: JASC-PAL text (.PAL), GIMP palettes
// (.GPL) and Adobe colour tables (.ACT). The codec table's palette rows encode and decode with
// these; the colours of a file are 8-bit r, g, b.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Why a palette file is refused.
inline constexpr char PALETTE_NOT_JASC[] = "NOT JASC";     // no "JASC-PAL" and "0100" header
inline constexpr char PALETTE_NOT_GIMP[] = "NOT GIMP";     // no "GIMP Palette" first line
inline constexpr char PALETTE_BAD_COUNT[] = "BAD COUNT";   // an entry count of 0 or past 256
inline constexpr char PALETTE_BAD_ENTRY[] = "BAD ENTRY";   // a line that is no r g b of 0..255
inline constexpr char PALETTE_TOO_SHORT[] = "TOO SHORT";   // fewer entries than the count says
inline constexpr char PALETTE_NO_COLOURS[] = "NO COLOURS";   // a GIMP palette with no entry
inline constexpr char PALETTE_BAD_SIZE[] = "BAD SIZE";     // a colour table of neither 768 nor 772 bytes

// How many entries each format is written with: a JASC palette all 256, the others the user
// colours only, so that a tool's palette never claims the editor's own colours.
constexpr int JASC_WRITTEN = 256;
constexpr int GIMP_WRITTEN = 240;
constexpr int ACT_WRITTEN = 240;

// The palette's 256 entries of 6-bit r, g, b as each format's file.
std::vector<uint8_t> jasc_encode(const uint8_t* palette);
std::vector<uint8_t> gimp_encode(const uint8_t* palette);
std::vector<uint8_t> act_encode(const uint8_t* palette);

// A palette file's entries (at most 256, 8-bit r, g, b each) into entries[768] and their count
// into *count; nullptr, or one of the reasons above, and then *count is 0.
const char* jasc_decode(const uint8_t* bytes, size_t n, uint8_t* entries, int* count);
const char* gimp_decode(const uint8_t* bytes, size_t n, uint8_t* entries, int* count);
const char* act_decode(const uint8_t* bytes, size_t n, uint8_t* entries, int* count);
