// pcx_load of picture files named by the caller, so that bench/compare can time the loader and
// another decoder on the very same files. VELDINE_BENCH_PCX holds the paths, separated by ':';
// without it nothing is registered and the suite runs as usual.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_inputs.h"
#include "platform/start_values.h"
#include "ui/geometry.h"

namespace {

void pcx_load_file(benchmark::State& state, const std::string& path) {
    editor_reset();
    for (auto _ : state) {
        pcx_load_onto_page(path.c_str());
        benchmark::ClobberMemory();
    }
}

int register_files() {
    std::vector<std::string> paths = bench_paths("VELDINE_BENCH_PCX");
    for (const std::string& path : paths) {
        std::string base = path.substr(path.rfind('/') + 1);
        benchmark::RegisterBenchmark(("BM_pcx_load_file/" + base).c_str(), pcx_load_file, path)
            ->Unit(benchmark::kMicrosecond);
    }
    return static_cast<int>(paths.size());
}

const int registered = register_files();

}  // namespace
