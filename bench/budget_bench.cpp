// The console view's budget per frame: the page read and compared, and the cells that changed
// counted again. The page is 1024 different cells in six banks. Against a 64 KiB copy: an idle
// frame reads the page and compares it (a few of those); a pen stroke's frame counts one cell
// again; the whole page counted again (a load, an undo of a fill) hashes every cell and its three
// mirror images.
#include <benchmark/benchmark.h>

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
