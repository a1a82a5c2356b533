// The export into memory: the whole page of different cells in four banks, and a 512 x 512 map
// of flipped patterns with a 64 x 64-cell region, beside a floor that only copies the same
// bytes out of the page and the map. And the same files written to the disk as one set, beside
// a floor that writes the same bytes over the same names with one fsync a file and one of the
// folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/export.h"
#include "files/export_files.h"
#include "platform/safe_write.h"
#include "targets.h"

namespace {

struct Input {
    std::vector<uint8_t> page = std::vector<uint8_t>(256 * 256), palette = std::vector<uint8_t>(768);
    std::vector<uint16_t> map = std::vector<uint16_t>(512 * 512);
    Input() {
        // 980 different cells (each its number in its first row), in banks 0, 3, 6 and 9 in turn;
        // the last 44 are mirror images of the first ones.
        for (int n = 0; n < 1024; n++)
            for (int i = 0; i < 64; i++) {
                int m = n < 980 ? n : n - 980, c = n < 980 ? i % 8 : 7 - i % 8;
                int x = n % 32 * 8 + c, y = n / 32 * 8 + i / 8;
                int v = i < 4 ? (m >> (3 * i) & 7) + 1 : (i * 7 + m) % 16;
                page[y * 256 + x] = (uint8_t)(n % 4 * 48 + v);
            }
        for (int i = 0; i < 768; i++) palette[i] = (uint8_t)(i * 5 % 64);
        for (int i = 0; i < 512 * 512; i++) map[i] = (uint16_t)((i * 37 % 256) | (i % 3) << 13);
    }
};
const Input& input() {
    static const Input in;
    return in;
}

ExportOptions bench_options(int target) {
    ExportOptions o;
    o.target = target;
    o.map = input().map.data();
    o.region = true;
    o.region_w = o.region_h = consoles[target].plane_h ? 64 : consoles[target].plane_w / 2;
    return o;
}

void BM_export_encode(benchmark::State& state) {
    const Input& in = input();
    ExportOptions o = bench_options((int)state.range(0));
    ExportResult r;
    double seconds = timed_loop(state, [&] {
        export_encode(in.page.data(), in.palette.data(), o, "BENCH", &r);
        benchmark::DoNotOptimize(r.files.data());
    });
    size_t bytes = 0;
    for (const ExportFile& f : r.files) bytes += f.bytes.size();
    state.counters["tiles"] = r.summary.tiles;
    state.counters["bytes"] = (double)bytes;
    report_target(state, "ms", seconds * 1e3, 20);
}
// The first three rows (GBA, SNES, Mega Drive): the page's 980 tiles in 4 banks are past the
// Master System's and Game Gear's limits.
BENCHMARK(BM_export_encode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The floor: the files' bytes copied out of the page and the map into strings of their sizes.
void BM_floor_export(benchmark::State& state) {
    const Input& in = input();
    ExportResult r;
    export_encode(in.page.data(), in.palette.data(), bench_options(CONSOLE_FIRST), "BENCH", &r);
    std::vector<size_t> sizes;
    for (const ExportFile& f : r.files) sizes.push_back(f.bytes.size());
    for (auto _ : state) {
        std::vector<std::string> out;
        const uint8_t* from = reinterpret_cast<const uint8_t*>(in.map.data());
        for (size_t size : sizes) {
            std::string s(size, '\0');
            for (size_t done = 0; done < size; done += 512 * 512 * 2)
                std::memcpy(s.data() + done, from, std::min<size_t>(size - done, 512 * 512 * 2));
            out.push_back(std::move(s));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_floor_export)->Unit(benchmark::kMillisecond);

// A folder for the writes, on the disk /tmp is on (not a tmpfs where fsync costs nothing), and
// the set written there, made once.
const std::string& write_dir() {
    static const std::string dir = [] {
        char name[] = "/tmp/veldine-bench-export-XXXXXX";
        return std::string(mkdtemp(name));
    }();
    return dir;
}
const ExportResult& write_set() {
    static const ExportResult set = [] {
        ExportResult r;
        export_encode(input().page.data(), input().palette.data(), bench_options(CONSOLE_FIRST), "BENCH", &r);
        return r;
    }();
    return set;
}

// The floor: each file written over its name in place and flushed, then the folder flushed.
void floor_write_once() {
    for (const ExportFile& f : write_set().files) {
        const std::string path = export_path(write_dir(), "BENCH", f.ext);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || write(fd, f.bytes.data(), f.bytes.size()) != (ssize_t)f.bytes.size() || fsync(fd) != 0) std::abort();
        close(fd);
    }
    dir_flush(write_dir());
}

// Median seconds of `op` over a fixed count of calls: fsync-bound, so a count, not a time, bounds it.
template <class Op>
double median_of_calls(Op op, int calls) {
    std::vector<double> seconds;
    for (int i = 0; i < calls; i++) {
        const auto start = std::chrono::steady_clock::now();
        op();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

constexpr int WRITE_CALLS = 25;

void BM_floor_export_write(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(median_of_calls(floor_write_once, WRITE_CALLS));
    state.counters["files"] = (double)write_set().files.size();
}
BENCHMARK(BM_floor_export_write)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// export_write of the set (GBA, page and map and region): within 2x its floor, measured in turn
// in the same run.
void BM_export_write(benchmark::State& state) {
    std::string failed;
    auto once = [&failed] {
        if (export_write(write_dir(), "BENCH", write_set(), &failed)) std::abort();
    };
    double seconds = 0, floor = 0;
    for (auto _ : state) {
        floor = median_of_calls(floor_write_once, WRITE_CALLS);
        seconds = median_of_calls(once, WRITE_CALLS);
        state.SetIterationTime(seconds);
    }
    state.counters["floor_ms"] = floor * 1e3;
    report_target(state, "x_floor", seconds / floor, 2);
    std::filesystem::remove_all(write_dir());
}
BENCHMARK(BM_export_write)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
