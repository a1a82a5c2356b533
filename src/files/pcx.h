// PCX picture loader: 8-bit run-length pictures into the page and the user colours.
#pragma once
#include <cstdint>

constexpr int PCX_HEADER_BYTES = 128;
constexpr int PCX_PALETTE_BYTES = 768;

// Loads the picture in file `file_name` with its top-left pixel at screen (x, y), cut to 256x256
// (the rest of that square colour 0), and the file's palette entries 0..239 into the user colours.
// A file that cannot be opened as a regular file, is not an 8-bit run-length PCX or is too short to
// hold the header and the palette block changes nothing.
void pcx_load(const char* file_name, int16_t x, int16_t y);
