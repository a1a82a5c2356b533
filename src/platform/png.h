// PNG in memory: an 8-bit indexed encoder, and a decoder to indices or RGBA8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

// The largest picture the decoder takes on; anything wider, taller or with more pixels is too big.
constexpr int PNG_MAX_SIDE = 16384;
constexpr long PNG_MAX_PIXELS = 64L * 1024 * 1024;
// The most memory the decoder lets libpng hold at once, for all it reads (the picture's pixels
// are the caller's, within the crop); a file that would need more is NOT PNG.
constexpr size_t PNG_MEMORY_LIMIT = size_t{16} << 20;

// Why data was refused; short enough for a line of a dialog.
inline constexpr char PNG_NOT_PNG[] = "NOT PNG";   // not a whole, valid PNG
inline constexpr char PNG_TOO_BIG[] = "TOO BIG";   // past the limits above

// Writes a width x height 8-bit indexed PNG: row y is the `width` bytes at pixels + y * stride;
// `palette_rgb` holds all 256 entries as 8-bit r, g, b. False when libpng refuses (no output then).
bool png_encode_indexed(int width, int height, const uint8_t* pixels, int stride, const uint8_t* palette_rgb,
                        std::string* out);

// A colour table of 256 entries of 6-bit components as the 8-bit palette of a PNG, each component
// widened by component_8bit as the window shows it.
void png_palette_widen(const uint8_t* table, uint8_t* palette_rgb);


// Decodes a PNG held in memory, keeping only its top-left crop_w x crop_h. Palette images stay
// indexed (their tRNS is ignored); every other kind becomes RGBA8: grey widened to RGB, low bit
// depths scaled up, 16-bit samples cut to their high byte, tRNS turned into alpha, a missing alpha
// channel opaque. No gamma or colour-space correction is applied. Returns nullptr, or the reason
// (one of the two above), and `image` is then empty.
// Rows below the crop of a non-interlaced picture are not read, so damage there goes unnoticed.
const char* png_decode(const uint8_t* data, size_t size, int crop_w, int crop_h, Image* image);
// The most bytes libpng held at once during the last png_decode.
size_t png_decode_peak();
