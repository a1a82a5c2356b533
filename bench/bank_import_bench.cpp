// The import into banks: its time, and its PSNR beside the plain 240-colour reduction's. The
// pictures are PNG files named by VELDINE_BENCH_PICTURES (paths separated by ':'; bench/compare
// makes photographs and game art for it); without it, one smooth picture of many colours.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "files/bank_import.h"
#include "files/color_reduce.h"
#include "files/file_read.h"
#include "platform/dac.h"
#include "platform/png.h"
#include "bench_inputs.h"
#include "targets.h"

namespace {

// PSNR of the page as the window shows it against the picture's top-left 256x256 in 8-bit RGB
// (alpha over black, as both imports take it).
double psnr(const Image& image, const Picture& page) {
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
                double d = component_8bit(entry[a]) - source;
                squares += d * d;
            }
        }
    double mse = squares / (3.0 * w * h);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

void import_picture(benchmark::State& state, const Image& image, bool dither) {
    auto page = std::make_unique<Picture>();
    double seconds = timed_loop(state, [&] { bank_import(image, dither, page.get()); });
    state.counters["psnr_db"] = psnr(image, *page);
    picture_reduce(image, page.get());
    state.counters["ref_240_db"] = psnr(image, *page);
    report_target(state, "ms", seconds * 1e3, 1000);
}

void import_file(benchmark::State& state, const std::string& path, bool dither) {
    std::vector<uint8_t> file;
    Image image;
    if (file_read(path.c_str(), size_t{64} << 20, &file) ||
        png_decode(file.data(), file.size(), PAGE_SIZE, PAGE_SIZE, &image)) {
        state.SkipWithError("the picture did not load");
        return;
    }
    import_picture(state, image, dither);
}

// A smooth field of 6144 colours at 6 bits, as BM_picture_reduce takes.
void BM_bank_import_smooth(benchmark::State& state) {
    import_picture(state, bench_smooth_picture(), state.range(0) != 0);
}
BENCHMARK(BM_bank_import_smooth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int register_files() {
    std::vector<std::string> paths = bench_paths("VELDINE_BENCH_PICTURES");
    for (const std::string& path : paths) {
        std::string base = path.substr(path.rfind('/') + 1);
        for (bool dither : {false, true})
            benchmark::RegisterBenchmark(("BM_bank_import_file/" + base + (dither ? "/dither" : "")).c_str(), import_file,
                                         path, dither)
                ->Unit(benchmark::kMillisecond);
    }
    return static_cast<int>(paths.size());
}

const int registered = register_files();

}  // namespace
