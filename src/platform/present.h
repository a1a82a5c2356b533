// Turning the shown part of the surface into true-colour pixels for a window, and finding what
// changed since the window last showed it.
#pragma once
#include <cstdint>

// The colour a 6-bit table entry (r, g, b each 0..63) shows, as 0xAARRGGBB with full alpha.
// Each component is widened by component_8bit (platform/dac.h).
uint32_t present_argb(const uint8_t* entry);

// Converts the shown 640x480 of `surface` (rows 1024 bytes apart) through `table` (256 entries
// of r, g, b) into `argb` (640x480, rows 640 pixels apart).
void present_convert(const uint8_t* surface, const uint8_t* table, uint32_t* argb);

// A rectangle of the shown screen, in screen pixels.
struct ShownRect {
    int x, y, w, h;
    bool operator==(const ShownRect&) const = default;
};

// Compares the shown 640x480 of `surface` with `shown` (640x480, rows 640 bytes apart: what the
// window shows now) in squares of 16x16 pixels, and brings `shown` up to date. Writes rectangles
// of whole squares that cover every change, squares of one column run merged downwards, and
// returns how many; when more than `max` would be needed, one rectangle around them all.
int present_changes(const uint8_t* surface, uint8_t* shown, ShownRect* rects, int max);

// Converts rectangle `r` of the shown screen through `lookup` (the pixel value for each colour
// index): screen pixel (x, y) becomes the scale x scale square whose top-left pixel is
// out[y * scale * pitch + x * scale] (pitch in pixels).
void present_rect(const uint8_t* surface, const uint32_t* lookup, ShownRect r, uint32_t* out, int pitch, int scale);
