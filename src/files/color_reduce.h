// A decoded picture turned into page pixels and user colours 0..239, so that no pixel lands on a
// UI colour the picture does not show as the UI shows it. Any decoder of pictures that are not of
// the page's kind (true colour, other depths) hands its pixels here as an Image.
#pragma once
#include <cstdint>

#include "files/picture.h"
#include "platform/png.h"

constexpr int REDUCE_COLORS = 240;   // the user colours

// Takes the top-left 256x256 of `image` into the pixels, the colours, `renumbered` and `reduced`
// of `picture` (0 outside the picture); the rest of it is the caller's. An indexed picture whose
// pixels all use entries below 240, or whose entries 240..255 are the UI colours (as in every
// picture the editor writes), keeps its pixels and its palette entries (missing entries black).
// Another indexed picture keeps its pixels of 0..239 and entries 0..239; a pixel of 240..255
// takes the entry nearest its colour in the bank its cell's other pixels use (the majority bank
// of ui/cell_banks.h), or in all the user colours when they use none. Any other picture is
// judged by its colours at the palette's 6 bits a component, alpha composited over black: when it
// has at most 240 of them, each gets an exact entry in the order they first appear; otherwise a
// median cut of the picture's own colours gives the 240 entries and each pixel takes the nearest
// one (ties to the lower entry). The result depends on the pixels only.
void picture_reduce(const Image& image, Picture* picture);
