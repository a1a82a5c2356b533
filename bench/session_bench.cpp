// What keeping the session costs: the copy a frame pays for an autosave, and the encoding and
// safe writes that the worker thread takes off the frames (and that the last write at shut-down
// does in place).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/startup.h"
#include "files/png_picture.h"
#include "files/tmx.h"
#include "map/map_view.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/headless_host.h"
#include "platform/options.h"
#include "platform/start_values.h"
#include "ui/geometry.h"
#include "ui/overlays.h"
#include "ui/undo.h"

namespace {

std::string bench_dir;

// A busy page and a map full of patterns, kept under a temporary directory.
void session_setup() {
    editor_reset();
    headless_host_select();
    for (int py = 0; py < PAGE_SIZE; py++)
        for (int px = 0; px < PAGE_SIZE; px++) put_pixel(page_x + px, page_y + py, uint8_t((px * 7 + py * 13) % 240));
    for (int i = 0; i < MAP_SIZE * MAP_SIZE; i++) pattern_map[i] = uint16_t(1 + i % 255);
    char dir[] = "/tmp/veldine-bench-XXXXXX";
    bench_dir = mkdtemp(dir);
    host_options.session_dir = bench_dir + "/session";
    session_claim();
    session_start();
}

void session_done() {
    session_reset();
    std::filesystem::remove_all(bench_dir);
}

void page_touch(int k) { put_pixel(page_x + k % PAGE_SIZE, page_y + k / PAGE_SIZE % PAGE_SIZE, uint8_t(k % 240)); }

// The part of an autosave that runs between two frames: the copy of page, palette and map, its
// comparison with the state last kept, and the worker's start. The worker's write is waited for
// outside the timing, so the run is a fixed count: timed to the library's minimum, the few
// microseconds an iteration counts would take thousands of writes flushed to the disk.
void BM_session_autosave_frame_cost(benchmark::State& state) {
    session_setup();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session_keep();   // waits for the last write
        page_touch(k++);
        state.ResumeTiming();
        session_autosave();
    }
    session_done();
}
BENCHMARK(BM_session_autosave_frame_cost)->Iterations(40)->Unit(benchmark::kMicrosecond);

void BM_session_encode_page_png(benchmark::State& state) {
    session_setup();
    std::vector<uint8_t> page(PAGE_SIZE * PAGE_SIZE);
    page_read(page.data());
    std::string png;
    for (auto _ : state) {
        page_png_encode(page.data(), palette, &png);
        benchmark::DoNotOptimize(png.data());
    }
    session_done();
}
BENCHMARK(BM_session_encode_page_png)->Unit(benchmark::kMicrosecond);

void BM_session_encode_map_tmx(benchmark::State& state) {
    session_setup();
    for (auto _ : state) benchmark::DoNotOptimize(tmx_encode(pattern_map, "page.png", TMX_DATA_ZLIB));
    session_done();
}
BENCHMARK(BM_session_encode_map_tmx)->Unit(benchmark::kMicrosecond);

// The whole write as the worker does it, and as shut-down does it in place: both encodings and a
// generation (one pack of the manifest and three files, the pack, its directory and the session's
// flushed, one rename). A fixed
// count, as each write waits for the disk.
void BM_session_write(benchmark::State& state) {
    session_setup();
    int k = 0;
    for (auto _ : state) {
        page_touch(k++);
        benchmark::DoNotOptimize(session_keep());
    }
    session_done();
}
BENCHMARK(BM_session_write)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
