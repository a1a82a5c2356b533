// Checks of the zoom window's pixels against the page and the current geometry, shared by the
// page-editor tests.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "page/zoom.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/script.h"

// What screen pixel (x, y) of the 320 x 320 zoom area should show: background outside the window,
// the outline, grid lines (darker on the page's 8-pixel boundaries), or the colour of the cell's
// page pixel.
inline int zoom_area_expected(int x, int y) {
    const int s = zoom_cells * cell_px;
    const int dx = x - zoom_x, dy = y - zoom_y;
    if (dx < 0 || dy < 0 || dx > s || dy > s) return 240;
    if (dx == 0 || dy == 0 || dx == s || dy == s) return 242;
    const bool on_v = dx % cell_px == 0, on_h = dy % cell_px == 0;
    if (on_v || on_h) {
        const bool dark = (on_v && (view_x + dx / cell_px) % 8 == 0) || (on_h && (view_y + dy / cell_px) % 8 == 0);
        return dark ? 242 : 255;
    }
    return page_pixel(view_x + dx / cell_px, view_y + dy / cell_px);
}

// The whole zoom area (8..328 x 20..340) as expected; the cursor must be elsewhere.
inline ::testing::AssertionResult zoom_area_matches() {
    int bad = 0;
    std::ostringstream first;
    for (int y = 20; y <= 340; ++y)
        for (int x = 8; x <= 328; ++x) {
            const int want = zoom_area_expected(x, y);
            if (pixel(x, y) == want) continue;
            if (bad++ == 0) first << "(" << x << ", " << y << ") is " << int(pixel(x, y)) << ", want " << want;
        }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " zoom-area pixels wrong, first " << first.str();
}

using Pixels = std::vector<std::pair<int, int>>;

// Page pixels of colour c, as (px, py) pairs in row order.
inline Pixels page_pixels_of(int c) {
    Pixels v;
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px)
            if (page_pixel(px, py) == c) v.push_back({px, py});
    return v;
}

// The shown 640 x 480 screen.
inline std::vector<uint8_t> shown_screen() {
    std::vector<uint8_t> v;
    for (int y = 0; y < SHOWN_H; ++y)
        for (int x = 0; x < SHOWN_W; ++x) v.push_back(pixel(x, y));
    return v;
}

// The same script with every key and button left out, and so with the same frames and mouse path:
// the screen a run of it leaves is the one a command sequence that ends where it began must leave.
inline std::string without_commands(const std::string& script) {
    std::istringstream in(script);
    std::string line, out;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string cmd, button, x, y;
        words >> cmd;
        if (cmd == "key" || cmd == "down" || cmd == "up") continue;
        if (cmd == "click") {
            words >> button >> x >> y;
            if (!x.empty()) out += "mouse " + x + " " + y + "\n";
            out += "wait 2\n";
            continue;
        }
        out += line + "\n";
    }
    return out;
}

// Script pieces. Start-up takes some frames; the end parks the cursor on empty background so that
// it covers neither the zoom area nor the page.
inline const std::string script_start = "wait 5\n";
inline const std::string script_end = "mouse 200 420\nwait 3\n";

// A left click on page pixel (px, py).
inline std::string click_page(int px, int py) { return click(page_x + px, page_y + py, 1); }

// A left click on zoom button k: 0 level up, 1 level down, 2 cell grow, 3 cell shrink.
inline std::string click_zoom_button(int k) { return click(at(zoom_button(k), 4, 6), 1); }

// A left click on toolbar row r.
inline std::string click_toolbar(int r) { return click(at(toolbar_button(r), 6, 8), 1); }
