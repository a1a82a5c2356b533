/*
 * Turns colour-indexed screen pixels into 32-bit colours and finds which 16x16 squares differ from
 * a remembered copy of the screen. A caller asks present_changes for rectangles, which also
 * updates that copy, then draws each with present_rect through a lookup of ready pixel values. The
 * copy, the lookup and the output belong to the caller, and nothing is kept here between calls. A
 * rectangle that is reported but not drawn is therefore not reported again until its pixels
 * change.
 */
#include "platform/present.h"

#include <algorithm>
#include <cstring>

#include "platform/dac.h"
#include "platform/display.h"

uint32_t present_argb(const uint8_t* entry) {
    return 0xFF000000u | uint32_t(component_8bit(entry[0])) << 16 | uint32_t(component_8bit(entry[1])) << 8 |
           component_8bit(entry[2]);
}

void present_convert(const uint8_t* surface, const uint8_t* table, uint32_t* argb) {
    uint32_t lookup[256];
    for (int i = 0; i < 256; i++) lookup[i] = present_argb(table + 3 * i);
    present_rect(surface, lookup, {0, 0, SHOWN_W, SHOWN_H}, argb, SHOWN_W, 1);
}

constexpr int TILE = 16;
constexpr int TILES_X = SHOWN_W / TILE, TILES_Y = SHOWN_H / TILE;

// The smallest rectangle holding both: {0, 0, 16, 16} and {32, 16, 16, 16} give {0, 0, 48, 32},
// unchanged squares included.
static ShownRect bounds(ShownRect a, ShownRect b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int present_changes(const uint8_t* surface, uint8_t* shown, ShownRect* rects, int max) {
    int n = 0;
    bool overflow = false;
    for (int ty = 0; ty < TILES_Y; ty++) {
        // Most rows are as they were: a whole-row compare passes them at memory speed.
        bool dirty[TILES_X] = {};
        bool any = false;
        for (int y = ty * TILE; y < (ty + 1) * TILE; y++) {
            const uint8_t* now = surface + y * SURFACE_W;
            const uint8_t* was = shown + y * SHOWN_W;
            if (std::memcmp(now, was, SHOWN_W) == 0) continue;
            for (int tx = 0; tx < TILES_X; tx++)
                if (!dirty[tx] && std::memcmp(now + tx * TILE, was + tx * TILE, TILE) != 0) dirty[tx] = any = true;
        }
        if (!any) continue;
        for (int tx = 0; tx < TILES_X;) {
            if (!dirty[tx]) {
                tx++;
                continue;
            }
            int first = tx;
            while (tx < TILES_X && dirty[tx]) tx++;
            ShownRect run = {first * TILE, ty * TILE, (tx - first) * TILE, TILE};
            // `shown` takes the run before a rectangle is chosen, so it is up to date whichever
            // branch follows.
            for (int y = run.y; y < run.y + TILE; y++)
                std::memcpy(shown + y * SHOWN_W + run.x, surface + y * SURFACE_W + run.x, run.w);
            if (overflow) {
                rects[0] = bounds(rects[0], run);
                continue;
            }
            // The same columns changed in the square row above: that rectangle grows down.
            ShownRect* above = nullptr;
            // x and w must both match and the edges must touch, so the grown rectangle holds no
            // unchanged squares.
            for (int i = 0; i < n && !above; i++)
                if (rects[i].x == run.x && rects[i].w == run.w && rects[i].y + rects[i].h == run.y) above = &rects[i];
            if (above) {
                above->h += TILE;
            } else if (n < max) {
                rects[n++] = run;
            } else {
                // The list is full: all of it folds into rects[0], which later runs only widen.
                // This needs max to be at least 1.
                for (int i = 1; i < n; i++) rects[0] = bounds(rects[0], rects[i]);
                rects[0] = bounds(rects[0], run);
                n = 1;
                overflow = true;
            }
        }
    }
    return n;
}

void present_rect(const uint8_t* surface, const uint32_t* lookup, ShownRect r, uint32_t* out, int pitch, int scale) {
    for (int y = r.y; y < r.y + r.h; y++) {
        const uint8_t* src = surface + y * SURFACE_W + r.x;
        // `out` is the place of screen pixel (0, 0), not of the rectangle's corner. With scale 2
        // and pitch 1280, pixel (3, 5) starts at 5 * 2 * 1280 + 3 * 2 = 12806.
        uint32_t* row = out + (size_t)y * scale * pitch + (size_t)r.x * scale;
        if (scale == 1) {
            for (int x = 0; x < r.w; x++) row[x] = lookup[src[x]];
            continue;
        }
        for (int x = 0; x < r.w; x++) std::fill_n(row + x * scale, scale, lookup[src[x]]);
        // The other rows of the squares are copies of the first.
        for (int k = 1; k < scale; k++) std::memcpy(row + (size_t)k * pitch, row, (size_t)r.w * scale * sizeof *row);
    }
}
