// The page's 256 rows of 256 pixels between the screen and a buffer of their own.
#pragma once
#include <cstdint>

#include "ui/geometry.h"

// Copies the rows to the screen with their top-left pixel at (x, y). Like put_pixel, a surface
// element outside the buffer is dropped, so any (x, y) is safe.
void page_put(int x, int y, const uint8_t* page);
// Copies the rows from the screen at (x, y); like get_pixel, an element outside the surface reads 0.
void page_get(int x, int y, uint8_t* page);
