// The console view's budget per frame: the page's rows compared in place, the cells that changed
// counted again, and the map's overrides read again in the columns written. The page is 1024
// different cells in six banks. Against a 64 KiB copy: an idle frame compares the page's rows (a
// few of those), with an empty map or with every map cell holding an override; a pen stroke's
// frame counts one cell again; a map cell placed reads its column of 512 cells again; the whole
// page counted again (a load, an undo of a fill) hashes every cell and its three mirror images.
#include <benchmark/benchmark.h>

#include "doc/pattern_map.h"
#include "files/export_budget.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/geometry.h"
#include "targets.h"

namespace {

void budget_on_busy_page(uint8_t shift = 0) {
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px)
            put_pixel(page_x + px, page_y + py, (uint8_t)((px / 8 + py / 8 * 32) % 6 * 16 + (px * 3 + py * 5 + shift) % 15 + 1));
}

void BM_budget_idle_frame(benchmark::State& state) {
    editor_reset();
    budget_on_busy_page();
    budget_update();
    const double seconds = timed_loop(state, [] { budget_update(); });
    report_target(state, "x_floor", seconds / floor_page_seconds(), 15);
}
BENCHMARK(BM_budget_idle_frame)->Unit(benchmark::kMicrosecond);

// Every map cell holds a pattern with an override, of banks 0..14 in turn.
void budget_on_map_of_overrides() {
    for (int i = 0; i < MAP_SIZE * MAP_SIZE; i++) {
        pattern_map[i] = uint16_t(1 + i % 1024);
        cell_attrs[i] = uint8_t(1 + i % ATTR_BANKS);
    }
    map_all_changed();
}

void BM_budget_idle_frame_map_overrides(benchmark::State& state) {
    editor_reset();
    budget_on_busy_page();
    budget_on_map_of_overrides();
    budget_update();
    const double seconds = timed_loop(state, [] { budget_update(); });
    report_target(state, "x_floor", seconds / floor_page_seconds(), 15);
}
BENCHMARK(BM_budget_idle_frame_map_overrides)->Unit(benchmark::kMicrosecond);

void BM_budget_map_cell_frame(benchmark::State& state) {
    editor_reset();
    budget_on_busy_page();
    budget_on_map_of_overrides();
    budget_update();
    uint8_t bank = 0;
    const double seconds = timed_loop(state, [&bank] {
        attrs_at(100, 100) = uint8_t(1 + (bank = uint8_t((bank + 1) % ATTR_BANKS)));
        map_columns_changed(100, 100);
        budget_update();
    });
    report_target(state, "x_floor", seconds / floor_page_seconds(), 15);
}
BENCHMARK(BM_budget_map_cell_frame)->Unit(benchmark::kMicrosecond);

void BM_budget_pen_frame(benchmark::State& state) {
    editor_reset();
    budget_on_busy_page();
    budget_update();
    uint8_t colour = 1;
    const double seconds = timed_loop(state, [&colour] {
        put_pixel(page_x + 100, page_y + 100, colour ^= 3);
        budget_update();
    });
    report_target(state, "x_floor", seconds / floor_page_seconds(), 25);
}
BENCHMARK(BM_budget_pen_frame)->Unit(benchmark::kMicrosecond);

void BM_budget_whole_page_frame(benchmark::State& state) {
    editor_reset();
    budget_on_busy_page();
    budget_update();
    uint8_t shift = 0;
    const double seconds = timed_loop(state, [&shift] {
        budget_on_busy_page(++shift);
        budget_update();
    });
    report_target(state, "x_floor", seconds / floor_page_seconds(), 800);
}
BENCHMARK(BM_budget_whole_page_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
