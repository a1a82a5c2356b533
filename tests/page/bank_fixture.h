// A page with known bad cells, loaded as the picture the editor starts with, and what the frame
// the window shows must hold over it: shared by the tests of the bank overlay and its keys.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/pcx.h"
#include "page/zoom.h"
#include "ui/colors.h"
#include "page/zoom_window_check.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/script.h"
#include "ui/cursor.h"
#include "ui/icons.h"
#include "ui/input.h"
#include "ui/overlays.h"
#include "ui/undo.h"

namespace bank_fixture {

using Page = std::vector<uint8_t>;

inline void paint(Page& page, int x, int y, uint8_t v) { page[y * 256 + x] = v; }
inline void paint_cell(Page& page, int cx, int cy, uint8_t v) {
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) paint(page, 8 * cx + c, 8 * cy + r, v);
}
// The cell's 64 pixels from `values`, in reading order.
inline void paint_cell(Page& page, int cx, int cy, const std::vector<uint8_t>& values) {
    for (int k = 0; k < 64; k++) paint(page, 8 * cx + k % 8, 8 * cy + k / 8, values[k]);
}
inline std::vector<uint8_t> runs(const std::vector<std::pair<uint8_t, int>>& parts) {
    std::vector<uint8_t> v;
    for (auto [value, n] : parts) v.insert(v.end(), n, value);
    return v;
}

// Bank 1's colours 1..3 are red, green and blue, the rest of it one grey; bank 2 holds colours
// near those, so fitting shows which it takes.
inline Page fixture_palette() {
    Page pal(768, 0);
    auto set = [&](int e, int r, int g, int b) {
        pal[3 * e] = r;
        pal[3 * e + 1] = g;
        pal[3 * e + 2] = b;
    };
    for (int e = 0; e < 240; e++) set(e, e % 64, (e * 7) % 64, (e * 13) % 64);
    set(0x10, 63, 63, 63);
    set(0x11, 60, 0, 0);
    set(0x12, 0, 60, 0);
    set(0x13, 0, 0, 60);
    for (int e = 0x14; e <= 0x1F; e++) set(e, 30, 30, 30);
    set(0x25, 55, 5, 5);    // nearest 0x11
    set(0x26, 30, 30, 30);  // as near to 0x14..0x1F: the lowest, 0x14
    set(0x37, 2, 50, 10);   // nearest 0x12
    set(0x40, 60, 0, 0);    // colour 0 of bank 4: becomes colour 0 of bank 1, though 0x11 is as red
    // The UI colours, as every picture the editor writes holds them, so its pixels of 240..255
    // load as they are.
    for (int k = 0; k < 16; k++) set(240 + k, ui_colors[k][0], ui_colors[k][1], ui_colors[k][2]);
    return pal;
}

// The bad cells of the fixture, row by row: the cell number is row * 32 + column.
inline const std::vector<int> BAD = {0, 2, 4 * 32 + 4, 4 * 32 + 6, 1023};
inline const Pixels TIE_OFFENDERS = [] {
    Pixels v;
    for (int y = 252; y < 256; y++)
        for (int x = 248; x < 256; x++) v.push_back({x, y});
    return v;
}();

inline Page fixture_page() {
    Page page(256 * 256, 0);
    // (0, 0): bank 1 with one pixel of bank 2.
    paint_cell(page, 0, 0, 0x11);
    paint(page, 3, 2, 0x22);
    // (1, 0): bank 1 with colour 0 of banks 0, 2 and 3: good.
    paint_cell(page, 1, 0, 0x13);
    paint(page, 8, 0, 0x20);
    paint(page, 9, 1, 0x30);
    paint(page, 10, 2, 0x00);
    // (2, 0): bank 0 with 240, a UI colour.
    paint_cell(page, 2, 0, 0x05);
    paint(page, 23, 7, 240);
    // (4, 4): three banks, 30, 20 and 12 pixels, and colour 0 of bank 4.
    paint_cell(page, 4, 4,
               runs({{0x11, 10}, {0x12, 10}, {0x13, 10}, {0x25, 12}, {0x26, 8}, {0x37, 12}, {0x40, 2}}));
    // (6, 4): 40 pixels of a UI colour over 24 of bank 2: the majority is bank 2, never 15.
    paint_cell(page, 6, 4, runs({{250, 40}, {0x22, 24}}));
    // (31, 31): as many pixels of bank 3 as of bank 4: bank 3 wins, bank 4's offend.
    for (int y = 248; y < 256; y++)
        for (int x = 248; x < 256; x++) paint(page, x, y, y < 252 ? 0x31 : 0x41);
    return page;
}

inline Pixels offenders_of(int cell) {
    switch (cell) {
    case 0: return {{3, 2}};
    case 2: return {{23, 7}};
    case 4 * 32 + 4: {
        Pixels v;
        for (int k = 30; k < 62; k++) v.push_back({32 + k % 8, 32 + k / 8});
        return v;
    }
    case 4 * 32 + 6: {
        Pixels v;
        for (int k = 0; k < 40; k++) v.push_back({48 + k % 8, 32 + k / 8});
        return v;
    }
    case 1023: return TIE_OFFENDERS;
    }
    return {};
}
inline Pixels all_offenders() {
    Pixels v;
    for (int cell : BAD)
        for (auto p : offenders_of(cell)) v.push_back(p);
    return v;
}

// The fixture as the picture the editor starts with.
inline std::string fixture_file(const Page& page = fixture_page()) {
    const std::string path = make_temp_dir() + "/CELLS.PCX";
    const Page pal = fixture_palette();
    const std::vector<uint8_t> bytes = pcx_encode(page.data(), pal.data());
    write_file(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

inline const std::string START = "wait 5\n";
inline const std::string END = "mouse 200 420\nwait 3\n";   // the cursor away from the page and the window
inline const std::string F7 = "key F7\nwait 2\n";

// The page as the tools see it: the surface without the cursor and the frames drawn into it.
inline Page page_now() {
    Page page(256 * 256);
    page_read(page.data());
    return page;
}

// Whether the cursor's arrow is drawn at screen (x, y).
inline bool arrow_at(int x, int y) {
    const int c = x - mouse_x, r = y - mouse_y;
    return cursor_up && c >= 0 && c < 7 && r >= 0 && r < 8 && cursor_arrow[4 + r * 7 + c] != 0;
}

// F6's frame colour at screen (x, y): UI colours 255 and 240 by turns.
inline int f6_color(int x, int y) { return (x + y) % 2 ? 240 : 255; }

// What the frame must show: the surface, with colour 245 on the border pixels of `bad` where the
// surface shows the page itself (not the cursor or a frame drawn over it), and the markers of the
// `offenders` that the zoom window shows, but for the cursor's arrow, unless the map screen stands in its place;
// over them all F6's frame round cell `framed`: on its border pixels on the page, as the rings are, and in the
// window a band three pixels wide centred on the grid lines round the cell, or on the window's edge where the
// cell runs past it, never outside the window's outline.
inline ::testing::AssertionResult frame_shows(const std::vector<int>& bad, const Pixels& offenders, bool window = true,
                                              int framed = -1) {
    const Page page = page_now();
    std::vector<uint8_t> want(SHOWN_W * SHOWN_H);
    for (int y = 0; y < SHOWN_H; y++)
        for (int x = 0; x < SHOWN_W; x++) want[y * SHOWN_W + x] = pixel(x, y);
    for (int cell : bad)
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++) {
                if (r != 0 && r != 7 && c != 0 && c != 7) continue;
                const int px = cell % 32 * 8 + c, py = cell / 32 * 8 + r;
                if (page_pixel(px, py) == page[py * 256 + px]) want[(page_y + py) * SHOWN_W + page_x + px] = 245;
            }
    const int dots[8] = {3, 2, 1, 1, 0, 0, 0, 0};
    const int h = dots[zoom_level], s = zoom_cells * cell_px;
    for (auto [px, py] : window ? offenders : Pixels{}) {
        const int i = px - view_x, j = py - view_y;
        if (i < 0 || j < 0 || i >= zoom_cells || j >= zoom_cells) continue;
        const int mx = zoom_x + i * cell_px + cell_px / 2, my = zoom_y + j * cell_px + cell_px / 2;
        for (int y = std::max(my - h, zoom_y + 1); y <= std::min(my + h, zoom_y + s - 1); y++)
            for (int x = std::max(mx - h, zoom_x + 1); x <= std::min(mx + h, zoom_x + s - 1); x++)
                if (!arrow_at(x, y)) want[y * SHOWN_W + x] = 245;
    }
    if (framed >= 0) {
        const int cx = framed % 32 * 8, cy = framed / 32 * 8;
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++) {
                const int sx = page_x + cx + c, sy = page_y + cy + r;
                if ((r == 0 || r == 7 || c == 0 || c == 7) && page_pixel(cx + c, cy + r) == page[(cy + r) * 256 + cx + c])
                    want[sy * SHOWN_W + sx] = f6_color(sx, sy);
            }
        // The box's sides in window cells, cut to the window's cells 0..zoom_cells.
        const int i1 = std::max(cx - view_x, 0), i2 = std::min(cx + 8 - view_x, int(zoom_cells));
        const int j1 = std::max(cy - view_y, 0), j2 = std::min(cy + 8 - view_y, int(zoom_cells));
        const int x1 = zoom_x + i1 * cell_px, x2 = zoom_x + i2 * cell_px, y1 = zoom_y + j1 * cell_px, y2 = zoom_y + j2 * cell_px;
        for (int y = zoom_y; y <= zoom_y + s; y++)
            for (int x = zoom_x; x <= zoom_x + s; x++) {
                const bool across = x >= x1 - 1 && x <= x2 + 1, down = y >= y1 - 1 && y <= y2 + 1;
                const bool on_side = (across && (std::abs(y - y1) <= 1 || std::abs(y - y2) <= 1)) ||
                                     (down && (std::abs(x - x1) <= 1 || std::abs(x - x2) <= 1));
                if (on_side && !arrow_at(x, y)) want[y * SHOWN_W + x] = f6_color(x, y);
            }
    }
    const uint8_t* frame = frame_shown();
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < SHOWN_H; y++)
        for (int x = 0; x < SHOWN_W; x++) {
            const int shown = frame[y * SURFACE_W + x], w = want[y * SHOWN_W + x];
            if (shown != w && wrong++ == 0) first << "(" << x << ", " << y << ") is " << shown << ", want " << w;
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels wrong, first " << first.str();
}

}  // namespace bank_fixture
