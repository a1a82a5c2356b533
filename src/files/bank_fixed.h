// A picture converted onto a palette that stays as it is: every 8x8 cell takes the bank of those
// allowed whose colours reproduce it best, and every pixel the nearest colour of that bank.
#pragma once
#include <cstdint>

#include "files/picture.h"
#include "platform/image.h"

// Converts the top-left 256x256 of `image` (as image_rgb.h composes it) onto the 6-bit colours
// picture->colors holds, which stay as they are; `banks` as bank_import_list (bank_import.h) takes
// it for `console`. A cell's bank is the one of least summed squared 8-bit error (ties to the
// lower bank), a pixel's colour the nearest entry of that bank (ties to the lower entry); the rest
// of a cell the picture only partly covers, and cells beyond it, are colour 0 of the cell's bank,
// of the first bank beyond it. Fills the pixels, `renumbered` and `reduced` (the picture's
// distinct 6-bit colours of which some pixel does not keep its colour exactly).
void bank_fixed(const Image& image, int console, uint16_t banks, Picture* picture);

// The entries of the page's pixels whose colour the console `console` does not show exactly
// (bank_import_exact): how many distinct ones.
int bank_fixed_unshown(const Picture& picture, int console);
