// Whole passes of the editor's main loop, measured inside the real program.
//
// The editor runs in this process through the headless host just as `veldine --headless` does:
// veldine_main starts up, draws the screen and enters main_loop, and a script is loaded so that
// every frame boundary runs the script step as well. The only change is that the headless host's
// present() is wrapped. Start-up hooks the timer tick as its last step before main_loop (only the
// directory listing, which waits for no retrace, comes between), so from the first retrace after
// the hook on, every retrace is one benchmark iteration: the time between two of them is one whole
// pass, that is the rest of the retrace wait (script step, tick delivery, ants), the poll (input,
// cursor, status line), the command dispatch, and the headless present. When the benchmark has
// its iterations the host asks for shut-down, and the program leaves through its normal path.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "page/zoom.h"
#include "platform/frame.h"
#include "platform/headless_host.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/options.h"
#include "platform/script.h"
#include "platform/services.h"
#include "platform/start_values.h"

namespace {


benchmark::State* bench_state = nullptr;
void (*headless_present)() = nullptr;
Host bench_host;
bool zoom_every_frame = false;   // queue Tab or Shift+Tab every frame, between levels 6 and 7
bool measuring = false;
bool finished = false;

bool in_main_loop() { return get_vector(TICK_INTERRUPT) == tick_handler; }

void bench_present() {
    headless_present();
    if (finished || !in_main_loop()) return;
    if (zoom_every_frame) {
        // Climb to level 6 untimed, then change level on every pass: each change erases the
        // window, re-centres it and repaints 3,136 or 4,096 cells.
        if (!measuring && zoom_level < 6) {
            host_key(KEY_TAB);
            return;
        }
        host_key(zoom_level == 6 ? KEY_TAB : KEY_SHIFT_TAB);
    }
    measuring = true;
    if (!bench_state->KeepRunning()) {
        finished = true;
        host_request_shutdown();
    }
}

void run_main_loop(benchmark::State& state, bool zoom_change) {
    editor_reset();
    std::string script, error;
    // Ten waits of the longest kind: the script outlasts any iteration count the library picks.
    for (int i = 0; i < 10; i++) script += "wait 100000000\n";
    if (!script_load(script, "<bench>", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // As `veldine --headless`: no window, and so no session kept in the user's state directory.
    host_options.headless = true;
    headless_host_select();
    bench_host = *host;
    headless_present = bench_host.present;
    bench_host.present = bench_present;
    host_select(&bench_host);

    bench_state = &state;
    zoom_every_frame = zoom_change;
    measuring = finished = false;
    FILE* closing_line = std::fopen("/dev/null", "w");
    console_out = closing_line ? closing_line : stdout;
    char name[] = "veldine";
    char* argv[] = {name, nullptr};
    int status = veldine_main(1, argv);
    console_out = stdout;
    if (closing_line) std::fclose(closing_line);
    if (!finished) state.SkipWithError(("the editor ended early, status " + std::to_string(status)).c_str());
    state.SetItemsProcessed(state.iterations());   // items per second = frames per second
}

void BM_main_loop_frame_idle(benchmark::State& state) { run_main_loop(state, false); }
BENCHMARK(BM_main_loop_frame_idle)->Unit(benchmark::kMicrosecond);

void BM_main_loop_frame_zoom_change(benchmark::State& state) { run_main_loop(state, true); }
BENCHMARK(BM_main_loop_frame_zoom_change)->Unit(benchmark::kMicrosecond);

}  // namespace
