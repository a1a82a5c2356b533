#include "ui/undo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "doc/document.h"
#include "doc/palette_store.h"
#include "doc/pattern_map.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/overlays.h"
#include "ui/top_line.h"

size_t undo_count, redo_count, undo_bytes;

namespace {

constexpr int PAGE_BYTES = PAGE_SIZE * PAGE_SIZE;
constexpr int MAP_CELLS = MAP_SIZE * MAP_SIZE;

enum Area : uint8_t { AREA_PAGE, AREA_PALETTE, AREA_MAP };

// `count` elements of an area from element `at`: page pixels (row-major, never across a row),
// palette bytes, or map cells (never across a map column).
struct Run {
    uint8_t area;
    uint32_t at, count;
};

// A step holds the other side of every run: the values before it while it is done, the values
// after it while it is undone. Undo and redo are then the same swap. A load also changes the
// page's file; it is kept as it was on both sides, since a save between may have renamed the page:
// a redone load names the file it came from, not the one saved later.
struct Step {
    std::vector<Run> runs;
    std::vector<uint8_t> data;   // the runs' values one after another, map cells as two bytes
    bool file_changed = false;
    PageFile before, after;   // the page's file before and after a load
    size_t bytes() const {
        return sizeof(Step) + runs.size() * sizeof(Run) + data.size() + before.bytes() + after.bytes();
    }
};

std::deque<Step> history;
size_t done;   // history[0 .. done) can be undone, history[done ..) redone

// The document as of the last step's end.
Document base_doc;
uint8_t page_now[PAGE_BYTES];

// The history position whose state the files hold (the last load or save), -1 when no position
// does; a load or save marks the position where its step ends.
long saved_at;
bool saved_pending;

// Differences closer than this are kept in one run: a run's bookkeeping costs about as much.
constexpr uint32_t MERGE_GAP = 12;

void counts_update() {
    undo_count = done;
    redo_count = history.size() - done;
}

// Appends to `step` the runs in which `now` differs from `base` over n elements from element `at`
// of the area, with base's values, and brings `base` up to `now` there.
template <class T>
void diff_chunk(Area area, uint32_t at, const T* now, T* base, uint32_t n, Step& step) {
    if (std::memcmp(now, base, n * sizeof(T)) == 0) return;
    uint32_t i = 0;
    while (i < n) {
        if (now[i] == base[i]) {
            i++;
            continue;
        }
        uint32_t end = i + 1;
        for (uint32_t j = end; j < n && j < end + MERGE_GAP; j++)
            if (now[j] != base[j]) end = j + 1;
        step.runs.push_back({area, at + i, end - i});
        const uint8_t* from = reinterpret_cast<const uint8_t*>(base + i);
        step.data.insert(step.data.end(), from, from + (end - i) * sizeof(T));
        std::memcpy(base + i, now + i, (end - i) * sizeof(T));
        i = end;
    }
}

// Copies the 4 KiB pieces of the map that differ: most steps leave the map as it was, and at
// start both are zero, so the half megabyte copy is neither made nor given memory.
void map_take() {
    constexpr size_t PIECE = 4096 / sizeof(uint16_t);
    for (size_t at = 0; at < MAP_CELLS; at += PIECE)
        if (std::memcmp(&base_doc.map[at], pattern_map + at, PIECE * sizeof(uint16_t)) != 0)
            std::memcpy(&base_doc.map[at], pattern_map + at, PIECE * sizeof(uint16_t));
}

void undo_state_take(uint8_t* page) {
    std::memcpy(base_doc.page.data(), page, PAGE_BYTES);
    std::memcpy(base_doc.colours.data(), palette, sizeof base_doc.colours);
    map_take();
    base_doc.file = page_file_get();
}

void history_clear() {
    history.clear();
    done = 0;
    saved_at = 0;
    saved_pending = false;
    undo_bytes = 0;
    counts_update();
}

// A new step: the undone ones go, then the oldest until the history is within its bounds.
void history_push(Step&& step) {
    if (saved_at > (long)done) saved_at = -1;   // the saved state was undone, and now goes
    while (history.size() > done) {
        undo_bytes -= history.back().bytes();
        history.pop_back();
    }
    step.runs.shrink_to_fit();
    step.data.shrink_to_fit();
    undo_bytes += step.bytes();
    history.push_back(std::move(step));
    done = history.size();
    while (history.size() > 1 && (history.size() > UNDO_STEPS_MAX || undo_bytes > UNDO_BYTES_MAX)) {
        undo_bytes -= history.front().bytes();
        history.pop_front();
        done--;
        if (saved_at >= 0) saved_at--;
    }
    counts_update();
}

// Swaps the step's values with the state's, keeping the base in step with the state; the names
// become those before the step (undo) or after it (redo).
void step_swap(Step& step, bool redo) {
    bool palette_changed = false;
    uint8_t* data = step.data.data();
    for (const Run& r : step.runs) {
        uint8_t* place;
        uint8_t* base;
        size_t n = r.count;
        if (r.area == AREA_PAGE) {
            place = surface + (page_y + r.at / PAGE_SIZE) * SURFACE_W + page_x + r.at % PAGE_SIZE;
            base = &base_doc.page[r.at];
        } else if (r.area == AREA_PALETTE) {
            place = palette + r.at;
            base = &base_doc.colours[r.at];
            palette_changed = true;
        } else {
            place = reinterpret_cast<uint8_t*>(pattern_map + r.at);
            base = reinterpret_cast<uint8_t*>(&base_doc.map[r.at]);
            n *= sizeof(uint16_t);
        }
        std::swap_ranges(place, place + n, data);
        std::memcpy(base, place, n);
        data += n;
    }
    if (step.file_changed) {
        page_file_set(redo ? step.after : step.before);
        file_name_show();
        base_doc.file = page_file_get();
    }
    if (palette_changed) {
        // Straight into the colour table, as the picture loader does: a retrace wait here would
        // put a frame boundary in the middle of the step.
        set_dac(0, 255, palette);
    }
}

}  // namespace

void undo_start() {
    history_clear();
    page_read(page_now);
    undo_state_take(page_now);
}

void undo_checkpoint() {
    Step step;
    page_read(page_now);
    for (int row = 0; row < PAGE_SIZE; row++)
        diff_chunk(AREA_PAGE, row * PAGE_SIZE, page_now + row * PAGE_SIZE, &base_doc.page[row * PAGE_SIZE],
                   PAGE_SIZE, step);
    diff_chunk(AREA_PALETTE, 0, palette, base_doc.colours.data(), sizeof base_doc.colours, step);
    // Only the map editor changes the map, and it ends its steps before it closes: outside it the
    // half megabyte need not be compared.
    for (int column = 0; map_open && column < MAP_SIZE; column++)
        diff_chunk(AREA_MAP, column * MAP_SIZE, pattern_map + column * MAP_SIZE, &base_doc.map[column * MAP_SIZE],
                   MAP_SIZE, step);
    // A save renames the page and changes nothing else: that is no step, the file just follows.
    const PageFile file = page_file_get();
    if (file != base_doc.file && !step.runs.empty()) {
        step.file_changed = true;
        step.before = base_doc.file;
        step.after = file;
    }
    base_doc.file = file;
    if (!step.runs.empty()) history_push(std::move(step));
    if (saved_pending) {
        saved_at = (long)done;
        saved_pending = false;
    }
}

bool undo_ready(bool redo) {
    undo_checkpoint();
    return redo ? redo_count > 0 : undo_count > 0;
}

bool undo_apply(bool redo) {
    if (!undo_ready(redo)) return false;
    step_swap(history[redo ? done++ : --done], redo);
    counts_update();
    return true;
}

void undo_reset() {
    history_clear();
    std::memset(base_doc.page.data(), 0, sizeof base_doc.page);
    std::memset(base_doc.colours.data(), 0, sizeof base_doc.colours);
    zero_fill(base_doc.map.data(), sizeof base_doc.map);
    base_doc.file = PageFile{};
}
static const StartValues undo_start_values(undo_reset);

void undo_file_saved() {
    base_doc.file = page_file_get();
    undo_files_match();
}

void undo_files_match() { saved_pending = true; }

void undo_files_differ() {
    saved_at = -1;
    saved_pending = false;
}

bool undo_unsaved() { return !saved_pending && saved_at != (long)done; }
