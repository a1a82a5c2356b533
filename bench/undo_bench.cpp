// Undo and redo as the keys run them, repaint included, and the cost of closing a step.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/main_loop.h"
#include "map/map_editor.h"
#include "map/map_view.h"
#include "page/pen.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/undo.h"

namespace {

// The main screen at zoom level 7 with the cursor and the view frame up, as the main loop has it.
void main_screen_at_level_7() {
    editor_reset();
    zoom_level = 7;
    zoom_cells = zoom_table[7].cells;
    cell_px = zoom_table[7].cell_px;
    zoom_recentre();
    undo_start();
}

// Ctrl+Z and Ctrl+Y in turn on a fill of the whole page: 65,536 pixels back and forth, and the
// zoom window's 4,096 cells repainted each time.
void BM_undo_full_page_fill(benchmark::State& state) {
    main_screen_at_level_7();
    cursor_hide();
    view_frame_hide();
    flood_fill(page_x, page_y, 15);
    view_frame_show();
    cursor_show();
    undo_checkpoint();
    if (undo_count != 1) state.SkipWithError("the fill is no step");
    bool redo = false;
    for (auto _ : state) {
        undo_key(redo);
        redo = !redo;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_undo_full_page_fill)->Unit(benchmark::kMicrosecond);

// Ctrl+Z and Ctrl+Y in turn in the map editor on a paste that filled the whole window, 20 x 14
// cells, each time followed by the map window's repaint.
void BM_undo_map_paste(benchmark::State& state) {
    editor_reset();
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) put_pixel(page_x + px, page_y + py, uint8_t(px ^ py));
    map_screen();
    map_cursor_show();
    map_open = 1;
    undo_start();
    for (int x = 0; x < 20; x++)
        for (int y = 0; y < 14; y++) map_at(x, y) = uint16_t(1 + x * 14 + y);
    undo_checkpoint();
    if (undo_count != 1) state.SkipWithError("the paste is no step");
    bool redo = false;
    for (auto _ : state) {
        map_undo_key(redo);
        redo = !redo;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_undo_map_paste)->Unit(benchmark::kMicrosecond);

// Closing a step, which every command pays: the page and the map compared with the history's copy.
// Nothing changed (0), a fill of the whole page with one colour (1), and a change of every pixel
// to unrelated values, as a picture load makes (2); each stored, with the oldest steps dropped once
// the history is full. The counter is what a step keeps.
void BM_undo_checkpoint(benchmark::State& state) {
    main_screen_at_level_7();
    const int change = int(state.range(0));
    uint8_t colour = 1;
    uint32_t noise = 1;
    for (auto _ : state) {
        if (change != 0) {
            state.PauseTiming();
            for (int row = 0; row < PAGE_SIZE; row++) {
                uint8_t* line = surface + (page_y + row) * SURFACE_W + page_x;
                if (change == 1) std::memset(line, colour, PAGE_SIZE);
                else for (int x = 0; x < PAGE_SIZE; x++) line[x] = uint8_t((noise = noise * 1664525u + 1013904223u) >> 24);
            }
            colour ^= 3;
            state.ResumeTiming();
        }
        undo_checkpoint();
        benchmark::ClobberMemory();
    }
    state.counters["steps"] = double(undo_count);
    state.counters["bytes_per_step"] = undo_count ? double(undo_bytes) / double(undo_count) : 0;
}
BENCHMARK(BM_undo_checkpoint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
