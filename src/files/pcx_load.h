// The PCX loader: a picture file into the page and the user colours.
#pragma once
#include <cstdint>

// Loads the picture in file `file_name` with its top-left pixel at screen (x, y), cut to 256x256
// (the rest of that square colour 0), and the file's palette entries 0..239 into the user colours,
// which go to the display at once. nullptr when it loaded; otherwise the reason (see pcx.h), and
// nothing has changed: a file that is not a readable regular file is PCX_CANT_READ.
const char* pcx_load(const char* file_name, int16_t x, int16_t y);
