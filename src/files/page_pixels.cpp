#include "files/page_pixels.h"

#include <algorithm>
#include <cstring>

#include "platform/display.h"

// Row `row` of the page at (x, y) as the surface elements [*lo, *hi) and their offset in the row.
static long row_span(int x, int y, int row, long* lo, long* hi) {
    long first = static_cast<long>(y + row) * SURFACE_W + x;
    *lo = std::max(first, 0L);
    *hi = std::min(first + PAGE_SIZE, static_cast<long>(SURFACE_W) * SURFACE_H);
    return *lo - first;
}

void page_put(int x, int y, const uint8_t* page) {
    for (int row = 0; row < PAGE_SIZE; row++) {
        long lo, hi;
        long skip = row_span(x, y, row, &lo, &hi);
        if (lo < hi) std::memcpy(surface + lo, page + row * PAGE_SIZE + skip, static_cast<size_t>(hi - lo));
    }
}
