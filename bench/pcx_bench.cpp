// PCX loading from files in a temporary directory: a full page, a 320x200 picture, and a
// 4096x4096 picture of which only the first 256 rows reach the page, beside its floor: a plain
// read of the bytes the loader needs from that file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "files/pcx.h"
#include "platform/start_values.h"
#include "targets.h"
#include "ui/geometry.h"

namespace {

// A version-5 8-bit PCX of w x h with a picture that has both runs and single pixels, encoded the
// usual way: runs of up to 63 within a line, single bytes below 0xC0 as they are.
std::vector<uint8_t> pcx_picture(int w, int h) {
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
    return file;
}

// The picture in a file of its own for the length of one benchmark.
struct PictureFile {
    std::vector<uint8_t> bytes;
    std::string dir, path;
    PictureFile(int w, int h) : bytes(pcx_picture(w, h)), dir("/tmp/veldine-bench-XXXXXX") {
        if (!mkdtemp(dir.data())) return;
        path = dir + "/" + std::to_string(w) + "X" + std::to_string(h) + ".PCX";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~PictureFile() {
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
};

void load_loop(benchmark::State& state, const PictureFile& file) {
    if (file.path.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    editor_reset();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pcx_load_onto_page(file.path.c_str()));
        benchmark::ClobberMemory();
    }
}

void BM_pcx_load(benchmark::State& state) {
    PictureFile file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    load_loop(state, file);
}
BENCHMARK(BM_pcx_load)->Args({256, 256})->Args({320, 200})->Unit(benchmark::kMicrosecond);

const PictureFile& large_picture() {
    static const PictureFile file(4096, 4096);
    return file;
}

// The floor of the large picture's load: the file opened, the header and the data of its first 256
// rows read in one piece, the palette block in another, and closed; what the loader cannot do
// without. False where the file could not be read.
// The header and the codes of the first 256 rows.
size_t large_picture_head() {
    static const size_t head = [] {
        const PictureFile& file = large_picture();
        static Picture picture;
        PcxHeader header;
        pcx_header_read(file.bytes.data(), file.bytes.size(), &header);
        PcxRows rows = pcx_rows_start(header);
        return PCX_HEADER_BYTES + pcx_rows_decode(&rows, file.bytes.data() + PCX_HEADER_BYTES,
                                                  file.bytes.size() - PCX_HEADER_BYTES, true, picture.pixels);
    }();
    return head;
}

bool large_picture_read() {
    const PictureFile& file = large_picture();
    const size_t needed = large_picture_head();
    static std::vector<uint8_t> buffer(needed + PCX_PALETTE_BYTES);
    const off_t palette_at = static_cast<off_t>(file.bytes.size() - PCX_PALETTE_BYTES);
    int fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    bool whole = fd >= 0 && pread(fd, buffer.data(), needed, 0) == static_cast<ssize_t>(needed) &&
                 pread(fd, buffer.data() + needed, PCX_PALETTE_BYTES, palette_at) == PCX_PALETTE_BYTES;
    if (fd >= 0) close(fd);
    return whole;
}

// Target: at most 1 ms, and at most 4 times the floor.
void BM_pcx_load_large(benchmark::State& state) {
    const PictureFile& file = large_picture();
    if (file.path.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    editor_reset();
    const double seconds = timed_loop(state, [&file] { benchmark::DoNotOptimize(pcx_load_onto_page(file.path.c_str())); });
    state.counters["ms"] = seconds * 1e3;
    report_target(state, "x_floor", seconds / median_seconds_per_call(large_picture_read), 4);
    if (seconds > 1e-3) state.SetLabel("FAIL");
}
BENCHMARK(BM_pcx_load_large)->Unit(benchmark::kMicrosecond);

void BM_floor_pcx_load_large(benchmark::State& state) {
    for (auto _ : state) {
        if (!large_picture_read()) state.SkipWithError("the picture file could not be read");
        benchmark::ClobberMemory();
    }
    state.counters["bytes_needed"] = static_cast<double>(large_picture_head() + PCX_PALETTE_BYTES);
}
BENCHMARK(BM_floor_pcx_load_large)->Unit(benchmark::kMicrosecond);

}  // namespace
