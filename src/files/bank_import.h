// A decoded picture turned into a page that keeps the bank rule: every 8x8 cell draws on one bank
// of 0..14 (entries 16k..16k+15), so the page is a set of 4-bit tiles with 15 palettes as the
// consoles show them.
#pragma once
#include <cstdint>

#include "files/picture.h"
#include "platform/png.h"

constexpr int IMPORT_BANKS = 15;   // banks 0..14; bank 15 holds the UI colours

// Takes the top-left 256x256 of `image` (alpha composited over black, an indexed picture through
// its palette, missing entries black) and chooses together which cells share a bank and each
// bank's colours, to reproduce the picture's 8-bit RGB as closely as the banks allow: cells are
// grouped by their colours, each group's 15 colours clustered from its pixels, and cells moved to
// the bank that reproduces them best until that no longer lowers the error. Every colour is at the
// editor's 5-bit precision (even 6-bit values, as the RGB panel sets them). Colour 0 of every bank
// holds one shared colour, chosen for the picture too, and every pixel of that colour is 16k, so a
// cell looks the same whatever bank the hardware's transparent colour comes from. With `dither`,
// each pixel is an ordered (8x8 Bayer) mix of the two bank colours that bracket it best. The rest
// of a cell the picture only partly covers is colour 0 of the cell's bank, and cells beyond the
// picture are 0. No pixel is 240 or above, and the result depends on the pixels only.
// Fills the pixels and the colours of `picture` (entries 240..255 the UI colours), `renumbered`
// (always: the pixels are the import's own) and `reduced`: the picture's distinct 6-bit colours
// that some pixel does not keep exactly. The rest of `picture` is the caller's.
void bank_import(const Image& image, bool dither, Picture* picture);
