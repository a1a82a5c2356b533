// The bank overlay's cost per shown frame: the page read and compared, the frame composed over a
// copy of the shown screen, and the cells judged again where the page changed. The page is the
// worst case: every cell bad, and at level 7 every window cell marked. The targets are set against
// a 64 KiB copy: a frame copies the shown screen (about five of those), reads and compares the
// page (three) and selects the rings; judging every cell again on every frame would be several
// times more.
#include <benchmark/benchmark.h>

#include <cstring>

#include "page/bank_overlay.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/geometry.h"
#include "targets.h"

namespace {

void overlay_on_mixed_page() {
    editor_reset();
    for (int py = 0; py < 256; ++py)
        for (int px = 0; px < 256; ++px) put_pixel(page_x + px, page_y + py, (px * 3 + py * 5) % 240);
    zoom_level = 7;
    zoom_cells = zoom_table[7].cells;
    cell_px = zoom_table[7].cell_px;
    zoom_recentre();
    bank_overlay_toggle();
    bank_overlay_frame();
}

// Nothing changed since the last frame: the page is read and found as it was.
void BM_bank_overlay_idle_frame(benchmark::State& state) {
    overlay_on_mixed_page();
    const double seconds = timed_loop(state, [] { benchmark::DoNotOptimize(bank_overlay_frame()); });
    state.counters["bad_cells"] = bad_cell_count;
    report_target(state, "x_floor", seconds / floor_page_seconds(), 80);
}
BENCHMARK(BM_bank_overlay_idle_frame)->Unit(benchmark::kMicrosecond);

// A pen stroke's frame: one pixel changed, its cell judged again.
void BM_bank_overlay_pen_frame(benchmark::State& state) {
    overlay_on_mixed_page();
    uint8_t colour = 1;
    const double seconds = timed_loop(state, [&colour] {
        put_pixel(page_x + 100, page_y + 100, colour ^= 1);
        benchmark::DoNotOptimize(bank_overlay_frame());
    });
    report_target(state, "x_floor", seconds / floor_page_seconds(), 80);
}
BENCHMARK(BM_bank_overlay_pen_frame)->Unit(benchmark::kMicrosecond);

// A change of the whole page (a load, an undo of a fill): every cell judged again. The page takes
// two pictures by turns, each put in by rows.
void BM_bank_overlay_whole_page_frame(benchmark::State& state) {
    overlay_on_mixed_page();
    static uint8_t pictures[2][256 * 256];
    for (int k = 0; k < 2; k++)
        for (int i = 0; i < 256 * 256; i++) pictures[k][i] = uint8_t((i % 256 * 3 + i / 256 * 5 + k) % 240);
    int turn = 0;
    const double seconds = timed_loop(state, [&turn] {
        turn ^= 1;
        for (int py = 0; py < 256; ++py)
            std::memcpy(surface + (page_y + py) * SURFACE_W + page_x, pictures[turn] + py * 256, 256);
        benchmark::DoNotOptimize(bank_overlay_frame());
    });
    report_target(state, "x_floor", seconds / floor_overlay_seconds(), 2);
}
BENCHMARK(BM_bank_overlay_whole_page_frame)->Unit(benchmark::kMicrosecond);

// F6's cell in view over the overlay at level 7: its frame, in the window and on the page, composed
// after every marker, the page unchanged as in the idle frame.
void BM_bank_overlay_f6_frame(benchmark::State& state) {
    overlay_on_mixed_page();
    bad_cell_shown = (view_y / 8 + 1) * 32 + view_x / 8 + 1;
    const double seconds = timed_loop(state, [] { benchmark::DoNotOptimize(bank_overlay_frame()); });
    report_target(state, "x_floor", seconds / floor_page_seconds(), 80);
}
BENCHMARK(BM_bank_overlay_f6_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
