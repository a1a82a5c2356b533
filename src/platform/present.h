// Turning the shown part of the surface into true-colour pixels for a window.
#pragma once
#include <cstdint>

// The colour a 6-bit table entry (r, g, b each 0..63) shows, as 0xAARRGGBB with full alpha.
// A component c becomes (c << 2) | (c >> 4), so 0 stays 0 and 63 becomes 255.
uint32_t present_argb(const uint8_t* entry);

// Converts the shown 640x480 of `surface` (rows 1024 bytes apart) through `table` (256 entries
// of r, g, b) into `argb` (640x480, rows 640 pixels apart).
void present_convert(const uint8_t* surface, const uint8_t* table, uint32_t* argb);
