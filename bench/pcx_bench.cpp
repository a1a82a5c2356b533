// PCX loading of a full page and of a 320x200 picture, from files in a temporary directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "files/pcx_load.h"
#include "ui/geometry.h"

namespace {

// A version-5 8-bit PCX of w x h with a picture that has both runs and single pixels, encoded the
// usual way: runs of up to 63 within a line, single bytes below 0xC0 as they are.
std::string pcx_write(const std::string& dir, int w, int h) {
    std::vector<uint8_t> file(128, 0);
    file[0] = 0x0A, file[1] = 5, file[2] = 1, file[3] = 8;
    file[8] = static_cast<uint8_t>(w - 1), file[9] = static_cast<uint8_t>((w - 1) >> 8);
    file[10] = static_cast<uint8_t>(h - 1), file[11] = static_cast<uint8_t>((h - 1) >> 8);
    file[65] = 1;
    file[66] = static_cast<uint8_t>(w), file[67] = static_cast<uint8_t>(w >> 8);
    std::vector<uint8_t> line(w);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) line[x] = static_cast<uint8_t>(x < w / 2 ? (x / 9 + y) : (x * 7 + y * 3));
        for (int x = 0; x < w;) {
            int n = 1;
            while (x + n < w && n < 63 && line[x + n] == line[x]) n++;
            if (n > 1 || line[x] >= 0xC0) file.push_back(static_cast<uint8_t>(0xC0 | n));
            file.push_back(line[x]);
            x += n;
        }
    }
    file.push_back(0x0C);
    for (int i = 0; i < 768; i++) file.push_back(static_cast<uint8_t>(i));
    std::string path = dir + "/" + std::to_string(w) + "X" + std::to_string(h) + ".PCX";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    return path;
}

void BM_pcx_load(benchmark::State& state) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    char dir[] = "/tmp/veldine-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::string path = pcx_write(dir, w, h);
    editor_reset();
    for (auto _ : state) {
        pcx_load(path.c_str(), page_x, page_y);
        benchmark::ClobberMemory();
    }
    unlink(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_pcx_load)->Args({256, 256})->Args({320, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
