// PNG pictures into and out of the page and the palette.
#pragma once

#include "platform/png.h"

// Besides the decoder's reasons (a file over 64 MiB is PNG_TOO_BIG too):
inline constexpr char PNG_CANT_READ[] = "CAN'T READ";   // not a readable regular file (FILE_CANT_READ)

struct FileBytes;
struct Picture;

// The PNG file `file` decoded into *image, cut to 256x256, and what `picture` says of the file
// (format, size, indexed, cut, transparent, colors_kept), not its pixels and colours. nullptr, or
// the reason (as png_picture_read's).
const char* png_image_read(FileBytes* file, PngImage* image, Picture* picture);

// The picture of the PNG file `file` (picture.h), cut to 256x256, with colour_reduce's pixels
// and colours (all below 240 but where the file's own entries 240..255 are the UI colours).
// nullptr, or the reason (a file over 64 MiB is PNG_TOO_BIG), and `picture` is then as it was.
const char* png_picture_read(FileBytes* file, Picture* picture);

// picture_read and picture_put of `path` at the page's place, with *reduced the picture's
// colours that did not keep an exact entry. The caller takes the cursor and the view frame off
// the page first.
const char* page_load_png(const char* path, int* reduced);

// The PNG of a page (256 rows of 256 pixels) with `palette` (256 entries of 6-bit r, g, b), each
// component c stored as (c << 2) | (c >> 4). False when libpng refuses.
bool page_png_encode(const uint8_t* page, const uint8_t* palette, std::string* png);

// That PNG of the page as the screen shows it now (the caller takes the cursor and the view frame
// off it first) and the palette. False when libpng refuses.
bool page_png_shown(std::string* png);

// Writes the page (the pixels on the screen as they are now: the caller takes the cursor and the
// view frame off it first) and the palette as that PNG to `path`, safely (see
// platform/safe_write.h). nullptr on success, else the reason.
const char* page_save_png(const char* path);
