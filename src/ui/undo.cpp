#include "ui/undo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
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

// The planes a step can change. Each is a row of elements: page pixels (row-major), palette bytes,
// map cells and the cells' attribute bytes (column after column). A step's records are kept in
// this order.
enum Plane : uint8_t { PLANE_PAGE, PLANE_PALETTE, PLANE_MAP, PLANE_ATTRS };

// A step is the difference it made, before XOR after, for every element that changed, as records
// packed in bytes: for each plane it changed, the plane's number, its records, and a 0. A record is
// a varint of (count << 1 | repeat), a varint of the elements skipped since the last record of the
// plane ended, then the difference: one element that all `count` share (repeat) or `count`
// elements. The difference is the same both ways, so undo and redo are the same XOR into the state
// and the step never changes size; a fill of a one-colour region is a few records, a stroke a
// record for each of its row pieces. A load also changes the page's file; it is kept as it was on
// both sides, since a save between may have renamed the page: a redone load names the file it came
// from, not the one saved later.
struct FileChange {
    PageFile before, after;
};
struct Step {
    std::vector<uint8_t> code;
    std::unique_ptr<FileChange> file;   // the page's file before and after a load; none otherwise
    size_t bytes() const {
        return sizeof(Step) + code.capacity() +
               (file ? sizeof(FileChange) + file->before.bytes() + file->after.bytes() : 0);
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

// A run of equal differences, or of unchanged elements, at least this long is a record (or a skip)
// of its own; a shorter one costs less kept inside a literal record.
constexpr uint32_t RUN_MIN = 4;

void counts_update() {
    undo_count = done;
    redo_count = history.size() - done;
}

// Where element `at` of a plane is in the state and in the base. A page record never crosses a
// row of the surface; the other planes are contiguous.
uint8_t* live_at(uint8_t plane, uint32_t at) {
    if (plane == PLANE_PAGE) return surface + (page_y + at / PAGE_SIZE) * SURFACE_W + page_x + at % PAGE_SIZE;
    if (plane == PLANE_PALETTE) return palette + at;
    if (plane == PLANE_ATTRS) return cell_attrs + at;
    return reinterpret_cast<uint8_t*>(pattern_map + at);
}
uint8_t* base_at(uint8_t plane, uint32_t at) {
    if (plane == PLANE_PAGE) return &base_doc.page[at];
    if (plane == PLANE_PALETTE) return &base_doc.colours[at];
    if (plane == PLANE_ATTRS) return &base_doc.attrs[at];
    return reinterpret_cast<uint8_t*>(&base_doc.map[at]);
}
size_t element_bytes(uint8_t plane) { return plane == PLANE_MAP ? sizeof(uint16_t) : 1; }

void varint_put(std::vector<uint8_t>& out, uint32_t v) {
    for (; v >= 0x80; v >>= 7) out.push_back(uint8_t(v | 0x80));
    out.push_back(uint8_t(v));
}
uint32_t varint_get(const uint8_t*& p) {
    uint32_t v = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t b = *p++;
        v |= uint32_t(b & 0x7f) << shift;
        if (b < 0x80) return v;
    }
}

// Writes a step's records. A repeat record waits, so that the next one, of the same difference
// right after it (the next row of a page filled with one colour), can join it.
struct Coder {
    std::vector<uint8_t>& out;
    int plane = -1;
    uint32_t last = 0;   // where the plane's last record ended
    bool pending = false;
    int plane_of_pending = -1;
    uint32_t pending_at = 0, pending_count = 0;
    uint8_t pending_value[sizeof(uint16_t)] = {};

    void header(uint8_t p, uint32_t at, uint32_t count, bool repeat) {
        if (plane != p) {
            if (plane >= 0) out.push_back(0);
            out.push_back(p);
            plane = p;
            last = 0;
        }
        varint_put(out, count << 1 | uint32_t(repeat));
        varint_put(out, at - last);
        last = at + count;
    }
    void flush() {
        if (!pending) return;
        pending = false;
        header(uint8_t(plane_of_pending), pending_at, pending_count, true);
        out.insert(out.end(), pending_value, pending_value + element_bytes(uint8_t(plane_of_pending)));
    }
    void repeat(uint8_t p, uint32_t at, uint32_t count, const void* value) {
        const size_t e = element_bytes(p);
        if (pending && plane_of_pending == p && pending_at + pending_count == at &&
            std::memcmp(pending_value, value, e) == 0) {
            pending_count += count;
            return;
        }
        flush();
        pending = true;
        plane_of_pending = p;
        pending_at = at;
        pending_count = count;
        std::memcpy(pending_value, value, e);
    }
    template <class T>
    void literal(uint8_t p, uint32_t at, uint32_t count, const T* now, const T* base) {
        flush();
        header(p, at, count, false);
        const size_t from = out.size();
        out.resize(from + count * sizeof(T));
        uint8_t* to = out.data() + from;
        for (uint32_t k = 0; k < count; k++) {
            const T x = T(now[k] ^ base[k]);
            std::memcpy(to + k * sizeof(T), &x, sizeof(T));
        }
    }
    void finish() {
        flush();
        if (plane >= 0) out.push_back(0);
    }
};

// The end of the run from element i (before n) over which now ^ base is x: x = 0 finds the next
// difference. Eight bytes at a time while they last.
template <class T>
uint32_t run_end(const T* now, const T* base, uint32_t i, uint32_t n, T x) {
    constexpr uint32_t WIDE = 8 / sizeof(T);
    uint64_t pattern = 0;
    for (uint32_t k = 0; k < WIDE; k++) pattern |= uint64_t(x) << (8 * sizeof(T) * k);
    for (; i + WIDE <= n; i += WIDE) {
        uint64_t a, b;
        std::memcpy(&a, now + i, 8);
        std::memcpy(&b, base + i, 8);
        if ((a ^ b) != pattern) break;
    }
    while (i < n && T(now[i] ^ base[i]) == x) i++;
    return i;
}

// Adds to the step the records of where `now` differs from `base` over n elements from element
// `at` of the plane, and brings `base` up to `now` there.
template <class T>
void diff_chunk(uint8_t plane, uint32_t at, const T* now, T* base, uint32_t n, Coder& coder) {
    if (std::memcmp(now, base, n * sizeof(T)) == 0) return;
    uint32_t i = 0;
    while ((i = run_end<T>(now, base, i, n, T(0))) < n) {
        const T x = T(now[i] ^ base[i]);
        uint32_t end = run_end(now, base, i, n, x);
        if (end - i >= RUN_MIN) {
            coder.repeat(plane, at + i, end - i, &x);
        } else {
            // A literal record, up to the next run long enough to be a record or a skip of its own.
            T prev = x;
            uint32_t run = 0;
            for (end = i; end < n; end++) {
                const T d = T(now[end] ^ base[end]);
                run = d == prev ? run + 1 : 1;
                prev = d;
                if (run == RUN_MIN) {
                    end -= RUN_MIN - 1;
                    break;
                }
            }
            coder.literal(plane, at + i, end - i, now + i, base + i);
        }
        i = end;
    }
    std::memcpy(base, now, n * sizeof(T));
}

// XORs a record's difference into the state and the base, a row of the surface at a time.
template <class T>
void record_apply(uint8_t plane, uint32_t at, uint32_t count, bool repeat, const uint8_t* diff) {
    if ((plane == PLANE_MAP || plane == PLANE_ATTRS) && count > 0)
        map_columns_changed(int(at / MAP_SIZE), int((at + count - 1) / MAP_SIZE));
    T x;
    std::memcpy(&x, diff, sizeof(T));
    while (count > 0) {
        const uint32_t piece = plane == PLANE_PAGE ? std::min(count, uint32_t(PAGE_SIZE - at % PAGE_SIZE)) : count;
        T* live = reinterpret_cast<T*>(live_at(plane, at));
        if (repeat) {
            for (uint32_t k = 0; k < piece; k++) live[k] ^= x;
        } else {
            for (uint32_t k = 0; k < piece; k++) {
                T d;
                std::memcpy(&d, diff + k * sizeof(T), sizeof(T));
                live[k] ^= d;
            }
            diff += piece * sizeof(T);
        }
        std::memcpy(base_at(plane, at), live, piece * sizeof(T));
        at += piece;
        count -= piece;
    }
}

// Copies the 4 KiB pieces of a map plane that differ: most steps leave the map as it was, and at
// start both are zero, so the copy is neither made nor given memory.
template <class T>
void pieces_take(T* base, const T* now) {
    constexpr size_t PIECE = 4096 / sizeof(T);
    for (size_t at = 0; at < MAP_CELLS; at += PIECE)
        if (std::memcmp(base + at, now + at, PIECE * sizeof(T)) != 0) std::memcpy(base + at, now + at, PIECE * sizeof(T));
}
void map_take() {
    pieces_take(base_doc.map.data(), pattern_map);
    pieces_take(base_doc.attrs.data(), cell_attrs);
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
    step.code.shrink_to_fit();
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

// Takes the step's difference into the state, keeping the base in step with the state; the names
// become those before the step (undo) or after it (redo).
void step_swap(const Step& step, bool redo) {
    bool palette_changed = false;
    const uint8_t* p = step.code.data();
    const uint8_t* const end = p + step.code.size();
    while (p < end) {
        const uint8_t plane = *p++;
        palette_changed |= plane == PLANE_PALETTE;
        const size_t e = element_bytes(plane);
        uint32_t at = 0;
        for (uint32_t head; (head = varint_get(p)) != 0;) {
            const uint32_t count = head >> 1;
            const bool repeat = head & 1;
            at += varint_get(p);
            if (e == 1) record_apply<uint8_t>(plane, at, count, repeat, p);
            else record_apply<uint16_t>(plane, at, count, repeat, p);
            p += repeat ? e : count * e;
            at += count;
        }
    }
    if (step.file) {
        page_file_set(redo ? step.file->after : step.file->before);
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
    Coder coder{step.code};
    page_read(page_now);
    for (int row = 0; row < PAGE_SIZE; row++)
        diff_chunk(PLANE_PAGE, row * PAGE_SIZE, page_now + row * PAGE_SIZE, &base_doc.page[row * PAGE_SIZE],
                   PAGE_SIZE, coder);
    diff_chunk(PLANE_PALETTE, 0, palette, base_doc.colours.data(), sizeof base_doc.colours, coder);
    // Only the map editor changes the map, and it ends its steps before it closes: outside it the
    // half megabyte need not be compared.
    for (int column = 0; map_open && column < MAP_SIZE; column++)
        diff_chunk(PLANE_MAP, column * MAP_SIZE, pattern_map + column * MAP_SIZE, &base_doc.map[column * MAP_SIZE],
                   MAP_SIZE, coder);
    for (int column = 0; map_open && column < MAP_SIZE; column++)
        diff_chunk(PLANE_ATTRS, column * MAP_SIZE, cell_attrs + column * MAP_SIZE, &base_doc.attrs[column * MAP_SIZE],
                   MAP_SIZE, coder);
    coder.finish();
    // A save renames the page and changes nothing else: that is no step, the file just follows.
    const PageFile file = page_file_get();
    if (file != base_doc.file && !step.code.empty())
        step.file = std::make_unique<FileChange>(FileChange{base_doc.file, file});
    base_doc.file = file;
    if (!step.code.empty()) history_push(std::move(step));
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
    zero_fill(base_doc.attrs.data(), sizeof base_doc.attrs);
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
