// What a picture loader may change: the surface and both palettes marked before a load, compared
// after it.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "palette/palette.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/geometry.h"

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

// Where the first surface byte outside the page differs from the snapshot, or "".
inline std::string outside_difference(const Snapshot& before) {
    for (int y = 0; y < SURFACE_H; y++)
        for (int x = 0; x < SURFACE_W; x++) {
            bool in_page = on_page(x, y);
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
