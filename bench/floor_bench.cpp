// The floors of bench/targets.h, measured once per run, and shown as benchmarks of their own.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "map/map_view.h"
#include "platform/display.h"
#include "targets.h"
#include "ui/cell_banks.h"
#include "ui/geometry.h"
#include "ui/view.h"

namespace {

// Goes up by one with each zoom-window fill and wraps from 255 to 0, so two fills in a row never
// write the same bytes.
uint8_t fill_value = 0;

void floor_zoom_window() {
    ++fill_value;
    // The filled square is 320 by 320 bytes with its corner at column 8, row 20; stepping by
    // SURFACE_W leaves the rest of each row untouched.
    uint8_t* row = surface + 20 * SURFACE_W + 8;
    for (int r = 0; r < 320; r++, row += SURFACE_W) std::memset(row, fill_value, 320);
}

// The zoom window's inside at a level of the zoom table, its s - 1 rows of s - 1 bytes (s: the
// cells times the cell size), stored in place from a copy of them held packed: the bytes every
// repaint of the window has to write, with nothing worked out.
uint8_t window_rows[320 * 320];

void floor_zoom_level(int level) {
    const int s = zoom_table[level].cells * zoom_table[level].cell_px, w = s - 1;
    uint8_t* row = surface + (ZOOM_AREA.y + (ZOOM_AREA.w - s) / 2 + 1) * SURFACE_W + ZOOM_AREA.x + (ZOOM_AREA.w - s) / 2 + 1;
    for (int r = 0; r < w; r++, row += SURFACE_W) std::memcpy(row, window_rows + r * w, w);
}

// The bank overlay's frame after a change of the whole page: the shown 640x480 copied out of the
// surface, and every cell of the page judged once.
uint8_t overlay_frame[SURFACE_W * SHOWN_H];
uint8_t page_from[65536];

void floor_overlay() {
    for (int y = 0; y < SHOWN_H; y++) std::memcpy(overlay_frame + y * SURFACE_W, surface + y * SURFACE_W, SHOWN_W);
    benchmark::DoNotOptimize(page_bad_cells(page_from));
    benchmark::DoNotOptimize(overlay_frame);
}

uint8_t page_to[65536];

void floor_page() {
    std::memcpy(page_to, page_from, sizeof page_to);
    benchmark::DoNotOptimize(page_to);
}

// Cell by cell, 16 rows of 16 bytes each from the cell's page square (faster here than going
// row by row over the window).
void floor_map_window() {
    for (int r = 0; r < map_win_h / map_cell; r++)
        for (int c = 0; c < map_win_w / map_cell; c++) {
            const int n = bench_map_pattern(c, r);
            // Patterns lie 16 to a row on the page: n = 35 gives row 2, column 3, so its square
            // starts 32 rows down and 48 pixels right of the page's corner.
            const uint8_t* from = surface + (page_y + n / 16 % 16 * 16) * SURFACE_W + page_x + n % 16 * 16;
            uint8_t* to = surface + (map_win_y + r * map_cell) * SURFACE_W + map_win_x + c * map_cell;
            for (int t = 0; t < map_cell; t++) std::memcpy(to + t * SURFACE_W, from + t * SURFACE_W, map_cell);
        }
}

void BM_floor_zoom_window(benchmark::State& state) {
    for (auto _ : state) {
        floor_zoom_window();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_floor_zoom_window)->Unit(benchmark::kMicrosecond);

void BM_floor_zoom_level(benchmark::State& state) {
    const int level = int(state.range(0));
    for (auto _ : state) {
        floor_zoom_level(level);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_floor_zoom_level)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_floor_page(benchmark::State& state) {
    for (auto _ : state) {
        floor_page();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_floor_page)->Unit(benchmark::kMicrosecond);

void BM_floor_overlay(benchmark::State& state) {
    for (int i = 0; i < 65536; i++) page_from[i] = uint8_t((i % 256 * 3 + i / 256 * 5) % 240);
    for (auto _ : state) {
        floor_overlay();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_floor_overlay)->Unit(benchmark::kMicrosecond);

void BM_floor_map_window(benchmark::State& state) {
    for (auto _ : state) {
        floor_map_window();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_floor_map_window)->Unit(benchmark::kMicrosecond);

}  // namespace

// Measured on the first call and kept in the static, so later ratios in the same run divide by the
// same floor.
double floor_zoom_window_seconds() {
    static const double s = median_seconds_per_call(floor_zoom_window);
    return s;
}

double floor_zoom_level_seconds(int level) {
    static double s[8];
    if (s[level] == 0) s[level] = median_seconds_per_call([level] { floor_zoom_level(level); });
    return s[level];
}

double floor_page_seconds() {
    static const double s = median_seconds_per_call(floor_page);
    return s;
}

double floor_overlay_seconds() {
    for (int i = 0; i < 65536; i++) page_from[i] = uint8_t((i % 256 * 3 + i / 256 * 5) % 240);
    static const double s = median_seconds_per_call(floor_overlay);
    return s;
}

double floor_map_window_seconds() {
    static const double s = median_seconds_per_call(floor_map_window);
    return s;
}

// A value equal to the limit passes. A later SetLabel replaces this label, which is how the large
// PCX load applies its second limit.
void report_target(benchmark::State& state, const char* name, double value, double limit) {
    state.counters[name] = value;
    state.counters["target"] = limit;
    state.SetLabel(value <= limit ? "PASS" : "FAIL");
}
