// A decoded picture turned into a page that keeps the bank rule for a console: every 8x8 cell
// draws on one bank (entries 16k..16k+15), so the page is a set of 4-bit tiles with the console's
// palettes, in colours the console shows exactly.
#pragma once
#include <cstdint>
#include <vector>

#include "files/picture.h"
#include "platform/png.h"

constexpr int IMPORT_BANKS = 15;   // banks 0..14 at most; bank 15 holds the UI colours

// The banks an import for console row `console` uses: its palettes, at most IMPORT_BANKS.
int bank_import_banks(int console);

// The banks an import for `console` fits, in order: those of the mask `banks` (bit k bank k, of
// 0..14), or where it is 0 the console's first bank_import_banks.
std::vector<int> bank_import_list(int console, uint16_t banks);

// Whether console row `console` shows the page's 6-bit component `c6` exactly: cut to its depth
// and widened again as an import's colours are, it is `c6` again.
bool bank_import_exact(int console, uint8_t c6);

// The 8-bit value console row `console` shows for the page's 6-bit component `c6`: the RGB panel's
// 5-bit value cut to the console's depth b as the export cuts it, t, shown as t * 255 / (2^b - 1).
int bank_import_shown(int console, uint8_t c6);

// Takes the top-left 256x256 of `image` (alpha composited over black, an indexed picture through
// its palette, missing entries black) and chooses together which cells share a bank and each
// bank's colours, to reproduce the picture's 8-bit RGB as the console shows it as closely as its
// palettes allow: cells are grouped by their colours, each group's 15 colours clustered from its
// pixels in full precision, and cells moved to the bank that reproduces them best until that no
// longer lowers the error; the colours then go to the console's levels and the search goes on
// there. Every colour is one the console shows exactly: a 5-bit value (kept as the even 6-bit 2v)
// whose top `colour_depth` bits are the console's and whose low bits repeat them. Colour 0 of every
// bank holds one shared colour, chosen for the picture too, and every pixel of that colour is 16k.
// Where the console holds fewer tiles than the page has cells, the nearest tiles are merged
// (flipped where the console flips) until the export's tiles, the blank one included, fit.
// With `dither`, a pixel the nearest colour leaves farther than the console's rounding from the
// picture is an ordered (8x8 Bayer) mix of two close bank colours that bracket it. The rest of a
// cell the picture only partly covers is colour 0 of the cell's bank, and cells beyond the
// picture colour 0 of the first bank. `banks` (see bank_import_list) limits the banks fitted:
// 0 the console's; given, the import leaves the colours of the other banks as *picture holds them. No pixel is 240 or above, and the result depends on the pixels only.
// Fills the pixels and the colours of `picture` (entries 240..255 the UI colours, banks past those
// used 0), `renumbered` (always: the pixels are the import's own) and `reduced`: the picture's
// distinct 6-bit colours of which some pixel the console does not show exactly. The rest of `picture` is the caller's.
void bank_import(const Image& image, int console, bool dither, uint16_t banks, Picture* picture);
