// Floors and targets. A hot path is judged by its time against the plain memory work it has to
// do (its floor), both measured in the same run, so a slower or busier machine moves both alike.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

// Seconds per call of each floor, measured once per run, on first use.
double floor_zoom_window_seconds();   // memset of the zoom window's 320 rows of 320 bytes
double floor_page_seconds();          // a 64 KiB copy
double floor_map_window_seconds();    // the 280 cells' 16 x 16 bytes copied from the page

// The page square that map bench cells show: cell (c, r) holds this pattern number.
inline int bench_map_pattern(int c, int r) { return 1 + (c * 14 + r) % 255; }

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
