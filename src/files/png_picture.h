// PNG pictures in and out: the codec table's PNG row.
#pragma once
#include <cstdint>
#include <string>

#include "platform/png.h"

// Besides the decoder's reasons (a file over 64 MiB is PNG_TOO_BIG too):
inline constexpr char PNG_CANT_READ[] = "CAN'T READ";   // not a readable regular file (FILE_CANT_READ)

struct FileBytes;
struct Picture;

// The PNG file `file` decoded into *image, cut to 256x256, and what `picture` says of the file
// (format, size, indexed, cut, transparent, colors_kept), not its pixels and colours. nullptr, or
// the reason (a file over 64 MiB is PNG_TOO_BIG).
const char* png_image_read(FileBytes* file, Image* image, Picture* picture);

// The PNG of a page (256 rows of 256 pixels) with `palette` (256 entries of 6-bit r, g, b), each
// component c stored as (c << 2) | (c >> 4). False when libpng refuses.
bool page_png_encode(const uint8_t* page, const uint8_t* palette, std::string* png);
