// The import's tile budget: a page of banked cells brought within the tiles a console holds by
// merging the nearest tiles.
#pragma once
#include <cstdint>

// Rewrites the cells of `page` (256 x 256 values 16k + j, each cell in one bank k) so that the
// export's tiles (the blank tile, then each distinct cell by its slots j, also as a flip of another
// where `flips`) number at most `limit`. A cell keeps its bank; cells whose tiles merge take one
// pattern of slots, the one that costs the cells the least, measured against `rgb` (the picture's
// 8-bit RGB, 256 x 256 x 3) in the colours `shown` gives (8-bit r, g, b of entry i at 3i). Pixels
// outside the picture's w x h stay slot 0. A page already within `limit` is left as it is.
// Whether tiles merged.
bool bank_tiles_fit(const uint8_t* rgb, int w, int h, const int* shown, bool flips, int limit, uint8_t* page);

// The same page's tiles refitted to new colours: each tile takes the slots that cost its cells the
// least and each cell the tile that shows it best, a few rounds; the tiles number no more than before.
void bank_tiles_refit(const uint8_t* rgb, int w, int h, const int* shown, bool flips, uint8_t* page);
