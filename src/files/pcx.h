// PCX picture loader: 8-bit run-length pictures into the page and the user colours.
#pragma once
#include <cstdint>

void pcx_load(const char* file_name, int16_t x, int16_t y);
