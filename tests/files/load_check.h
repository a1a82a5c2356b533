// What a picture loader may change: the surface and both palettes marked before a load, compared
// after it.
#pragma once
#include <chrono>
#include <cstring>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/picture.h"
#include "files/picture_file.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/colors.h"
#include "ui/geometry.h"
#include "ui/overlays.h"

struct Snapshot {
    std::vector<uint8_t> screen, pal, dac;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot snapshot() {
    return {std::vector<uint8_t>(surface, surface + sizeof surface), std::vector<uint8_t>(palette, palette + 768),
            std::vector<uint8_t>(color_table, color_table + 768)};
}

// Every surface byte and palette entry gets a value that a load must either overwrite or keep.
inline Snapshot mark_and_snapshot() {
    reset_all();
    for (int i = 0; i < SURFACE_W * SURFACE_H; i++) surface[i] = static_cast<uint8_t>(i * 7 + 3);
    for (int i = 0; i < 768; i++) palette[i] = static_cast<uint8_t>((i * 5 + 1) % 64);
    set_dac(0, 255, palette);
    return snapshot();
}

// What the one load (files/page_load.h) redraws beside the page and the zoom window: the top
// line's file name and the RGB panel's number and bars.
inline bool load_redraws(int x, int y) {
    const bool name = y >= TOP_LINE_Y && y < TOP_LINE_Y + 16 && x >= FILE_NAME_X;
    const bool rgb = x >= RGB_NUMBER_X && x < RGB_NUMBER_X + 48 && y >= RGB_NUMBER_Y && y <= RGB_RED_BAR.y2();
    return name || rgb;
}

// Where the first surface byte outside the page (and, with `redrawn`, outside what a load
// redraws) differs from the snapshot, or "".
inline std::string outside_difference(const Snapshot& before, bool redrawn = false) {
    for (int y = 0; y < SURFACE_H; y++)
        for (int x = 0; x < SURFACE_W; x++) {
            bool in_page = on_page(x, y) || (redrawn && load_redraws(x, y));
            if (!in_page && surface[y * SURFACE_W + x] != before.screen[y * SURFACE_W + x])
                return "screen (" + std::to_string(x) + ", " + std::to_string(y) + ") changed";
        }
    return "";
}

// Runs `load` on a thread, so that a loader that blocks fails the test instead of hanging it:
// false when it has not returned within five seconds (it is left to run).
inline bool returns_in_time(std::function<void()> load) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> f = done->get_future();
    std::thread([load, done] { load(); done->set_value(); }).detach();
    return f.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

// A load of the picture file `path` as the load dialogs read it (`kinds` as picture_read's), its
// pixels put with the page's top-left pixel at (x, y) and its colours into the user colours; the
// reason when it is refused. *reduced, where given, gets the colours the reduction moved.
inline const char* load_at(const std::string& path, int kinds, int x, int y, int* reduced = nullptr) {
    static Picture picture;
    if (const char* refused = picture_read(path.c_str(), kinds, &picture)) return refused;
    picture_put(picture, x, y);
    if (reduced) *reduced = picture.reduced;
    return nullptr;
}

// Where the page first breaks the rule every load has for an indexed picture whose pixels are
// `expected` (256 rows of 256): with `ui_entries` (ui_entries_of its palette at 6 bits: its entries 240..255 are the UI colours) each
// pixel as it is, else each pixel of 0..239 as it is and each of 240..255 moved below 240. ""
// when it holds.
inline bool ui_entries_of(const std::string& palette6) {
    return palette6.size() >= 768 && std::memcmp(palette6.data() + 720, ui_colors, 48) == 0;
}
inline std::string indexed_rule_difference(const std::string& expected, bool ui_entries) {
    std::vector<uint8_t> page(256 * 256);
    page_read(page.data());   // under the cursor and the view frame
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) {
            const uint8_t want = static_cast<uint8_t>(expected[py * 256 + px]), got = page[py * 256 + px];
            if (ui_entries || want < 240 ? got != want : got >= 240)
                return "page pixel (" + std::to_string(px) + ", " + std::to_string(py) + ") is " +
                       std::to_string(got) + " for " + std::to_string(want);
        }
    return "";
}
