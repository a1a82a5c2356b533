// The import into banks for each console: its time, its PSNR as the console shows the page, the
// tiles and banks the export then writes, and for the GBA the PSNR of the plain 240-colour
// reduction beside it. The pictures are PNG files named by VELDINE_BENCH_PICTURES (paths separated
// by ':'; bench/compare makes photographs and game art for it and sets the peers' figures beside
// these); without it, one smooth picture of many colours.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "doc/console.h"
#include "files/bank_import.h"
#include "files/color_reduce.h"
#include "files/export.h"
#include "files/file_read.h"
#include "platform/dac.h"
#include "platform/png.h"
#include "bench_inputs.h"
#include "targets.h"

namespace {

// PSNR of the page as `show` shows a 6-bit component against the picture's top-left 256x256 in
// 8-bit RGB (alpha over black, as both imports take it).
template <class Show>
double psnr(const Image& image, const Picture& page, Show show) {
    int w = std::min(image.width, PAGE_SIZE), h = std::min(image.height, PAGE_SIZE);
    double squares = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t* entry = page.colors + 3 * page.pixels[y * PAGE_SIZE + x];
            for (int a = 0; a < 3; a++) {
                int source;
                if (image.indexed) {
                    size_t i = image.pixels[static_cast<size_t>(y) * image.width + x];
                    source = 3 * i < image.palette.size() ? image.palette[3 * i + a] : 0;
                } else {
                    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                    source = (p[a] * p[3] + 127) / 255;
                }
                double d = show(entry[a]) - source;
                squares += d * d;
            }
        }
    double mse = squares / (3.0 * w * h);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The target of one import, in CPU time: the GBA's 100 ms, any other console's 250 ms.
void import_picture(benchmark::State& state, const Image& image, int console, bool dither) {
    auto page = std::make_unique<Picture>();
    // The CPU time of this thread: one core's share, whatever else the machine runs.
    auto cpu_seconds = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
    };
    double start = cpu_seconds();
    timed_loop(state, [&] { bank_import(image, console, dither, 0, page.get()); });
    double seconds = state.iterations() ? (cpu_seconds() - start) / static_cast<double>(state.iterations()) : 0;
    state.counters["psnr_db"] = psnr(image, *page, [&](uint8_t c) { return bank_import_shown(console, c); });
    ExportOptions options;
    options.target = console;
    ExportResult result;
    export_encode(page->pixels, page->colors, options, "BENCH", &result);
    state.counters["tiles"] = result.refusal == REFUSE_NONE ? result.summary.tiles : -1;
    state.counters["tile_limit"] = consoles[console].tile_limit;
    state.counters["banks"] = __builtin_popcount(result.summary.banks_used);
    if (console == CONSOLE_FIRST) {
        picture_reduce(image, page.get());
        state.counters["ref_240_db"] = psnr(image, *page, component_8bit);
    }
    report_target(state, "ms", seconds * 1e3, console == CONSOLE_FIRST ? 100 : 250);
}

void import_file(benchmark::State& state, const std::string& path, int console, bool dither) {
    std::vector<uint8_t> file;
    Image image;
    if (file_read(path.c_str(), size_t{64} << 20, &file) ||
        png_decode(file.data(), file.size(), PAGE_SIZE, PAGE_SIZE, &image)) {
        state.SkipWithError("the picture did not load");
        return;
    }
    import_picture(state, image, console, dither);
}

// A smooth field of 6144 colours at 6 bits, as BM_picture_reduce takes.
void BM_bank_import_smooth(benchmark::State& state) {
    import_picture(state, bench_smooth_picture(), CONSOLE_FIRST, state.range(0) != 0);
}
BENCHMARK(BM_bank_import_smooth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int register_files() {
    std::vector<std::string> paths = bench_paths("VELDINE_BENCH_PICTURES");
    for (const std::string& path : paths) {
        std::string base = path.substr(path.rfind('/') + 1);
        for (int console = 0; console < CONSOLE_COUNT; console++)
            for (bool dither : {false, true})
                benchmark::RegisterBenchmark(
                    ("BM_bank_import_file/" + base + "/" + consoles[console].option + (dither ? "/dither" : "")).c_str(),
                    import_file, path, console, dither)
                    ->Unit(benchmark::kMillisecond);
    }
    return static_cast<int>(paths.size());
}

const int registered = register_files();

}  // namespace
