// The map window's full redraw, run after every scroll step: 280 cells.
#include <benchmark/benchmark.h>

#include "map/map_view.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/geometry.h"
#include "targets.h"

namespace {

void map_setup(bool full) {
    editor_reset();
    display_reset();
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) put_pixel(page_x + px, page_y + py, uint8_t(px ^ py));
    map_screen();
    for (int x = 0; x < 20; x++)
        for (int y = 0; y < 14; y++) map_at(x, y) = full ? uint16_t(bench_map_pattern(x, y)) : 0;
}

// Every cell holds a pattern: one get_block and one put_block each, the costly case.
void BM_map_redraw_full(benchmark::State& state) {
    map_setup(true);
    const double seconds = timed_loop(state, map_redraw);
    report_target(state, "x_floor", seconds / floor_map_window_seconds(), 2);
}
BENCHMARK(BM_map_redraw_full)->Unit(benchmark::kMicrosecond);

// An empty map: one put_block of the empty cell each.
void BM_map_redraw_empty(benchmark::State& state) {
    map_setup(false);
    for (auto _ : state) {
        map_redraw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_map_redraw_empty)->Unit(benchmark::kMicrosecond);

}  // namespace
