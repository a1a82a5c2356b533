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
    report_target(state, "x_floor", seconds / floor_zoom_level_seconds(zoom_level), 2);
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

// A fill of the page's area around (sx, sy) where `open` says, the rest colour 5: colours 1 and 2
// take turns, so that every iteration fills the whole area. Timed per pixel filled.
template <class Open>
void fill_area(benchmark::State& state, Open open, int sx, int sy) {
    editor_reset();
    long filled = 0;
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) {
            put_pixel(page_x + px, page_y + py, open(px, py) ? 1 : 5);
            filled += open(px, py);
        }
    uint8_t colour = 2;
    const double seconds = timed_loop(state, [&colour, sx, sy] {
        flood_fill(page_x + sx, page_y + sy, colour);
        colour = colour == 1 ? 2 : 1;
    });
    state.counters["pixels"] = static_cast<double>(filled);
    report_target(state, "ns_per_px", seconds * 1e9 / static_cast<double>(filled), 2.5);
}

// The whole page in one colour, filled from the centre.
void BM_flood_fill(benchmark::State& state) {
    fill_area(state, [](int, int) { return true; }, 128, 128);
}
BENCHMARK(BM_flood_fill)->Unit(benchmark::kMicrosecond);

// The background of a comb of one-pixel teeth on the even columns, joined along the bottom row:
// 128 areas one pixel wide, every row of them a run of its own.
void BM_flood_fill_comb(benchmark::State& state) {
    fill_area(state, [](int px, int py) { return px % 2 == 1 || py == 255; }, 1, 255);
}
BENCHMARK(BM_flood_fill_comb)->Unit(benchmark::kMicrosecond);

// Solid even rows, and odd rows a checkerboard of one-pixel walls and openings.
void BM_flood_fill_checkerboard(benchmark::State& state) {
    fill_area(state, [](int px, int py) { return py % 2 == 0 || px % 2 == 0; }, 128, 128);
}
BENCHMARK(BM_flood_fill_checkerboard)->Unit(benchmark::kMicrosecond);

}  // namespace
