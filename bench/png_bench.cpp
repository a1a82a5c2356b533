// PNG loading of a full-page indexed picture from a file in a temporary directory, and the colour
// reduction of a full page of many colours.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "files/color_reduce.h"
#include "files/png_picture.h"
#include "platform/png.h"
#include "platform/start_values.h"

namespace {

// Runs within lines and single pixels, as a drawn picture has; indices below 240.
void BM_picture_load_png(benchmark::State& state) {
    char dir[] = "/tmp/veldine-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::vector<uint8_t> pixels(256 * 256), colors(768);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            pixels[y * 256 + x] = static_cast<uint8_t>((x < 128 ? x / 9 + y : x * 7 + y * 3) % 240);
    for (int i = 0; i < 768; i++) colors[i] = static_cast<uint8_t>(i * 5 + (i % 3) * 80);
    std::string png;
    png_encode_indexed(256, 256, pixels.data(), 256, colors.data(), &png);
    std::string path = std::string(dir) + "/PAGE.PNG";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
    editor_reset();
    for (auto _ : state) {
        if (picture_load_onto_page(path.c_str())) state.SkipWithError("the picture did not load");
        benchmark::ClobberMemory();
    }
    unlink(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_picture_load_png)->Unit(benchmark::kMicrosecond);

// A smooth field of 6144 colours at 6 bits: the median cut and the nearest-entry search at work.
void BM_picture_reduce(benchmark::State& state) {
    Image image = bench_smooth_picture();
    auto page = std::make_unique<Picture>();
    for (auto _ : state) {
        picture_reduce(image, page.get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_picture_reduce)->Unit(benchmark::kMillisecond);

}  // namespace
