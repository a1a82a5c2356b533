// The window host's per-frame conversion of the shown screen to true colour.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/present.h"

static void present_convert_frame(benchmark::State& state) {
    std::vector<uint8_t> screen(SURFACE_W * SURFACE_H);
    std::vector<uint8_t> table(768);
    std::vector<uint32_t> argb(SHOWN_W * SHOWN_H);
    // Neighbours along a row differ by 7, and as 7 is odd, 256 of them in a row use all 256 table
    // entries.
    for (size_t i = 0; i < screen.size(); i++) screen[i] = (uint8_t)(i * 7 + i / SURFACE_W);
    // Three components for each of 256 entries, kept within 0 to 63.
    for (size_t i = 0; i < table.size(); i++) table[i] = (uint8_t)(i % 64);
    for (auto _ : state) {
        present_convert(screen.data(), table.data(), argb.data());
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
    // Items are shown pixels, so the reported rate is pixels converted per second.
    state.SetItemsProcessed(state.iterations() * SHOWN_W * SHOWN_H);
}
BENCHMARK(present_convert_frame)->Unit(benchmark::kMicrosecond);
