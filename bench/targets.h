// Floors and targets. A hot path is judged by its time against the plain memory work it has to
// do (its floor), both measured in the same run, so a slower or busier machine moves both alike.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Seconds per call of each floor, measured once per run, on first use.
double floor_zoom_window_seconds();   // memset of the zoom window's 320 rows of 320 bytes
double floor_zoom_level_seconds(int level);   // the window's inside at that level copied into place
double floor_page_seconds();          // a 64 KiB copy
double floor_overlay_seconds();       // the shown 640x480 copied and every page cell judged once
double floor_map_window_seconds();    // the 280 cells' 16 x 16 bytes copied from the page

// The page square that map bench cells show: cell (c, r) holds this pattern number.
inline int bench_map_pattern(int c, int r) { return 1 + (c * 14 + r) % 255; }

// Median seconds per call of `op` over 15 batches of about a millisecond each.
template <class Op>
double median_seconds_per_call(Op op) {
    op();
    const auto t0 = std::chrono::steady_clock::now();
    op();
    const double once = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long batch = std::max(1L, static_cast<long>(1e-3 / std::max(once, 1e-9)));
    std::vector<double> per_call;
    for (int b = 0; b < 15; b++) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < batch; i++) {
            op();
            benchmark::ClobberMemory();
        }
        per_call.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / batch);
    }
    std::sort(per_call.begin(), per_call.end());
    return per_call[per_call.size() / 2];
}

// Runs the benchmark loop over `body` and returns the seconds per iteration of the last run.
template <class Body>
double timed_loop(benchmark::State& state, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
}

// Shows `value` as the counter `name` beside its limit, and PASS or FAIL as the label.
void report_target(benchmark::State& state, const char* name, double value, double limit);
