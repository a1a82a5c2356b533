// The line walk of the line tool, shared by everything that joins two points with a line: the
// tool's segments and band, a pen stroke between two polls, a place stroke in the map.
#pragma once
#include <cstdint>
#include <cstdlib>

// The 16.16 fixed-point line walk from (x1, y1) to (x2, y2), both ends included: visit(x, y, k,
// mirror) for the k-th pixel, `mirror` false for a walk of one pixel.
template <class Visit>
inline void line_walk(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Visit visit) {
    // 1. The distances along each axis.
    int32_t dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    // 2. A line of one point visits it once.
    if (dx == 0 && dy == 0) {
        visit(x1, y1, 0, false);
        return;
    }
    // 3. The longer axis steps a whole pixel a point, the other a fraction of one (16.16).
    int32_t n, x_step, y_step;
    if (dx > dy) {
        n = dx; x_step = 65536; y_step = (dy * 65536) / dx;
    } else {
        n = dy; y_step = 65536; x_step = (dx * 65536) / dy;
    }
    // 4. The steps point from the first end to the second.
    if (x1 > x2) x_step = -x_step;
    if (y1 > y2) y_step = -y_step;
    // 5. The half pixel makes the shift round to the nearest pixel.
    int32_t x = x1 * 65536 + 32768, y = y1 * 65536 + 32768;
    // 6. Every point from the first end to the second, both included.
    for (int32_t k = 0; k <= n; k++) {
        visit(int16_t(x >> 16), int16_t(y >> 16), k, true);
        x += x_step;
        y += y_step;
    }
}
