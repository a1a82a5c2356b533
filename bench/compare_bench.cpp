// Loads of picture files named by the caller, so that bench/compare can time the loader and
// another decoder on the very same files: VELDINE_BENCH_PCX holds PCX files (as Alt+L loads them),
// VELDINE_BENCH_PNG PNG files (as Ctrl+O loads them), the paths separated by ':'; without them
// nothing is registered and the suite runs as usual.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_inputs.h"
#include "platform/start_values.h"
#include "ui/geometry.h"

namespace {

void load_file(benchmark::State& state, const std::string& path, const char* (*load)(const char*)) {
    editor_reset();
    for (auto _ : state) {
        if (load(path.c_str())) state.SkipWithError("the picture did not load");
        benchmark::ClobberMemory();
    }
}

int register_files() {
    const struct {
        const char* variable;
        const char* name;
        const char* (*load)(const char*);
    } kinds[] = {{"VELDINE_BENCH_PCX", "BM_pcx_load_file/", pcx_load_onto_page},
                 {"VELDINE_BENCH_PNG", "BM_png_load_file/", picture_load_onto_page}};
    int count = 0;
    for (const auto& kind : kinds)
        for (const std::string& path : bench_paths(kind.variable)) {
            std::string base = path.substr(path.rfind('/') + 1);
            benchmark::RegisterBenchmark((kind.name + base).c_str(), load_file, path, kind.load)
                ->Unit(benchmark::kMicrosecond);
            count++;
        }
    return count;
}

const int registered = register_files();

}  // namespace
