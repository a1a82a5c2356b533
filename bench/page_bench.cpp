// Zoom window repaint, zoom change and full-page flood fill.
#include <benchmark/benchmark.h>

#include "page/pen.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/geometry.h"
#include "targets.h"

namespace {

void patterned_page() {
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) put_pixel(page_x + px, page_y + py, (px * 3 + py * 5) % 240);
}

void set_level(int level) {
    editor_reset();
    patterned_page();
    zoom_level = level;
    zoom_cells = zoom_table[level].cells;
    cell_px = zoom_table[level].cell_px;
    view_x = 256 - zoom_cells;
    view_y = 0;
    zoom_recentre();
}

void BM_zoom_redraw(benchmark::State& state) {
    set_level(static_cast<int>(state.range(0)));
    const double seconds = timed_loop(state, zoom_redraw);
    state.counters["cells"] = zoom_cells * zoom_cells;
    if (zoom_level == 7) report_target(state, "x_floor", seconds / floor_zoom_window_seconds(), 3);
}
BENCHMARK(BM_zoom_redraw)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// One frame's worth of a full zoom change at level 7: erase the window, then re-centre and repaint.
void BM_zoom_change(benchmark::State& state) {
    set_level(7);
    const double seconds = timed_loop(state, [] {
        zoom_erase();
        zoom_recentre();
    });
    report_target(state, "x_floor", seconds / floor_zoom_window_seconds(), 5);
}
BENCHMARK(BM_zoom_change)->Unit(benchmark::kMicrosecond);

// The whole page in one colour, filled from the centre: 256 runs. Alternating colours makes every
// iteration a full fill.
void BM_flood_fill(benchmark::State& state) {
    editor_reset();
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) put_pixel(page_x + px, page_y + py, 1);
    uint8_t colour = 2;
    const double seconds = timed_loop(state, [&colour] {
        flood_fill(page_x + 128, page_y + 128, colour);
        colour = colour == 1 ? 2 : 1;
    });
    report_target(state, "ns_per_px", seconds * 1e9 / 65536, 2.5);
}
BENCHMARK(BM_flood_fill)->Unit(benchmark::kMicrosecond);

}  // namespace
