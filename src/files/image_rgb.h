// A decoded picture as the 8-bit RGB the imports into banks fit: a page-sized plane, row by row.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/image.h"

// The top-left w x h of `image` (alpha composited over black, an indexed picture through its
// palette, missing entries black) into *rgb, 256 x 256 pixels of r, g, b; the rest black.
void image_rgb(const Image& image, int w, int h, std::vector<uint8_t>* rgb);
