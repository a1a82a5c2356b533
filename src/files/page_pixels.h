// The page's 256 rows of 256 pixels from a buffer of their own onto the screen (the one read of
// the page from the screen is page_read, ui/overlays.h).
#pragma once
#include <cstdint>

#include "ui/geometry.h"

// Copies the rows to the screen with their top-left pixel at (x, y). Like put_pixel, a surface
// element outside the buffer is dropped, so any (x, y) is safe.
void page_put(int x, int y, const uint8_t* page);
