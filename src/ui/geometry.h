// The page's fixed place on the screen. The page has no store of its own: page pixel (px, py) is
// screen pixel (page_x + px, page_y + py), and every page operation reads and writes it there.
#pragma once
#include <cstdint>

#include "doc/document.h"

constexpr int16_t page_x = 375, page_y = 20;

// Whether screen point (x, y) lies on the page, both edges included.
inline bool on_page(int32_t x, int32_t y) {
    return x >= page_x && x <= page_x + PAGE_SIZE - 1 && y >= page_y && y <= page_y + PAGE_SIZE - 1;
}
