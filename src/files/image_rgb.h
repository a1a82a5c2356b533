// A decoded picture as the 8-bit RGB the imports into banks fit: a page-sized plane, row by row.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/image.h"

// The top-left w x h of `image` (alpha composited over black, an indexed picture through its
// palette, missing entries black) into *rgb, 256 x 256 pixels of r, g, b; the rest black.
void image_rgb(const Image& image, int w, int h, std::vector<uint8_t>* rgb);

// How many colours of the picture, at the page's 6 bits, some pixel of the top-left w x h does not
// show exactly: `rgb` as image_rgb gives it, `pixels` the page's values (256 a row) and `shown`
// the 8-bit r, g, b each value shows, at 3 v.
int rgb_colours_unkept(const std::vector<uint8_t>& rgb, int w, int h, const uint8_t* pixels, const int* shown);
