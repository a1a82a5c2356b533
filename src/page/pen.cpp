#include "page/pen.h"

#include <array>
#include <cstring>

#include "page/zoom.h"
#include "ui/selection.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/line_walk.h"

int16_t fill_mode;
int16_t cell_x, cell_y;
int16_t fill_stack[FILL_STACK_SIZE];
int16_t fill_count;

// The page pixel the held stroke painted last, while the stroke goes on.
static bool stroke_on;
static int16_t stroke_x, stroke_y;

void pen_stroke_end() { stroke_on = false; }

// The stroke from its last pixel to the cell under the cursor: every page pixel of the line walk
// between them, the first painted already.
static void paint_joined() {
    const int16_t px = view_x + cell_x, py = view_y + cell_y;
    set_color(draw_color);
    line_walk(stroke_x, stroke_y, px, py, [](int16_t x, int16_t y, int32_t k, bool) {
        if (k == 0) return;
        // The shown square is convex: a line between two of its pixels stays in it.
        cell_interior_fill(x - view_x, y - view_y);
        put_pixel(page_x + x, page_y + y, draw_color);
    });
    stroke_x = px;
    stroke_y = py;
}

void pen_click() {
    // 1. The zoom cell under the cursor.
    cell_x = (mouse_x - zoom_x) / cell_px;
    cell_y = (mouse_y - zoom_y) / cell_px;
    // 2. The cursor comes down before the window is painted.
    cursor_hide();
    if (fill_mode == 1) {
        // 3. The view frame sits on the page just outside the shown square: down before the
        // fill reads the page, up again after.
        view_frame_hide();
        flood_fill(page_x + view_x + cell_x, page_y + view_y + cell_y, draw_color);
        zoom_redraw();
        view_frame_show();
    } else if (stroke_on) {
        // 4. A held press joins its positions, so a fast drag leaves no gaps.
        paint_joined();
    } else {
        // 4. A new stroke: the cell painted, and remembered for the next poll.
        paint_cell();
        stroke_on = true;
        stroke_x = view_x + cell_x;
        stroke_y = view_y + cell_y;
    }
    // 5. Released at once, so the next poll with the button still down paints again.
    cursor_show();
    left_held = 0;
}

void paint_cell() {
    set_color(draw_color);
    cell_interior_fill(cell_x, cell_y);
    put_pixel(page_x + view_x + cell_x, page_y + view_y + cell_y, draw_color);
}

// The fill works on whole page rows as bit masks, bit i of word i / 64 for page column i: which
// pixels of a row still have the target colour (open), and at which the fill has yet to enter it
// (seeds). A row's open mask is read from the screen when the fill first meets the row; from then on
// only the fill changes the row, and it keeps the mask in step.
struct RowBits {
    uint64_t w[4];
};
static RowBits fill_open[PAGE_SIZE], fill_seeds[PAGE_SIZE];
static bool fill_row_read[PAGE_SIZE], fill_row_queued[PAGE_SIZE];
static_assert(PAGE_SIZE == 4 * 64, "a row is four words");
static_assert(page_x >= 0 && page_x + PAGE_SIZE <= SURFACE_W && page_y >= 0 && page_y + PAGE_SIZE <= SURFACE_H,
              "the page lies inside the surface, so its rows are read and written in place");

static bool row_any(const RowBits& r) { return (r.w[0] | r.w[1] | r.w[2] | r.w[3]) != 0; }

// Eight bytes from p as one word, p[0] in its lowest byte, whatever the machine's byte order.
static inline uint64_t bytes_le(const uint8_t* p) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; k--) v = v << 8 | p[k];
    return v;
}

// Bit k set where byte k of the 8 at p is `target`.
static inline uint64_t equal8(const uint8_t* p, uint64_t target8) {
    const uint64_t v = bytes_le(p) ^ target8;   // a byte equal to target is now 0
    const uint64_t nonzero = ((v & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | v;
    const uint64_t zero = ~nonzero & 0x8080808080808080ull;   // bit 7 of each byte that was 0
    return ((zero >> 7) * 0x0102040810204080ull) >> 56;       // gathered into bits 0..7
}

static uint8_t* row_pixels(int row) { return surface + (page_y + row) * SURFACE_W + page_x; }

// The row's open mask, read when the fill first meets the row.
static RowBits& open_row(int row, uint8_t target) {
    RowBits& open = fill_open[row];
    if (fill_row_read[row]) return open;
    fill_row_read[row] = true;
    const uint8_t* p = row_pixels(row);
    const uint64_t target8 = 0x0101010101010101ull * target;
    for (int w = 0; w < 4; w++) {
        uint64_t bits = 0;
        for (int k = 0; k < 8; k++) bits |= equal8(p + 64 * w + 8 * k, target8) << (8 * k);
        open.w[w] = bits;
    }
    return open;
}

// The seeds spread along the open pixels toward higher columns, to the end of each run: adding a
// seed to the open bits carries through the run above it and out at its end. The sum differs from
// the open bits from the lowest seed of a run up to the run's end (and one past it, which is not
// open); further seeds in the same run are where the carry left the bit as it was.
static RowBits spread_up(const RowBits& seeds, const RowBits& open) {
    RowBits out;
    uint64_t carry = 0;
    for (int i = 0; i < 4; i++) {
        uint64_t sum;
        const bool over = __builtin_add_overflow(open.w[i], seeds.w[i], &sum);
        carry = __builtin_add_overflow(sum, carry, &sum) || over;
        out.w[i] = ((sum ^ open.w[i]) | seeds.w[i]) & open.w[i];
    }
    return out;
}

// The row with its columns in the other order: column i becomes column 255 - i.
static RowBits reversed(const RowBits& r) {
    RowBits out;
    for (int i = 0; i < 4; i++) {
        uint64_t v = __builtin_bswap64(r.w[3 - i]);
        v = (v >> 4 & 0x0F0F0F0F0F0F0F0Full) | (v & 0x0F0F0F0F0F0F0F0Full) << 4;
        v = (v >> 2 & 0x3333333333333333ull) | (v & 0x3333333333333333ull) << 2;
        v = (v >> 1 & 0x5555555555555555ull) | (v & 0x5555555555555555ull) << 1;
        out.w[i] = v;
    }
    return out;
}

// The whole open runs that hold a seed: spread toward higher columns, and toward lower ones as
// toward higher columns of the row reversed.
static RowBits seeded_runs(const RowBits& seeds, const RowBits& open) {
    const RowBits up = spread_up(seeds, open), down = reversed(spread_up(reversed(seeds), reversed(open)));
    RowBits runs;
    for (int i = 0; i < 4; i++) runs.w[i] = up.w[i] | down.w[i];
    return runs;
}

// The pixels of `run` in row `row` painted, eight at a time: a byte of the mask picks the bytes.
static void paint_row(int row, const RowBits& run, uint8_t colour) {
    static const auto byte_masks = [] {
        std::array<uint64_t, 256> masks{};
        for (int b = 0; b < 256; b++) {
            uint8_t bytes[8];
            for (int k = 0; k < 8; k++) bytes[k] = (b >> k) & 1 ? 0xFF : 0;
            std::memcpy(&masks[b], bytes, 8);
        }
        return masks;
    }();
    uint8_t* p = row_pixels(row);
    const uint64_t colour8 = 0x0101010101010101ull * colour;
    for (int w = 0; w < 4; w++) {
        if (!run.w[w]) continue;
        if (run.w[w] == ~uint64_t(0)) {
            std::memset(p + 64 * w, colour, 64);
            continue;
        }
        for (int k = 0; k < 8; k++) {
            const uint64_t m = byte_masks[(run.w[w] >> (8 * k)) & 0xFF];
            if (!m) continue;
            uint8_t* at = p + 64 * w + 8 * k;
            uint64_t v;
            std::memcpy(&v, at, 8);
            v = (v & ~m) | (colour8 & m);
            std::memcpy(at, &v, 8);
        }
    }
}

// One row taken from the stack: its open runs that hold a seed are painted whole, and where they
// touch open pixels in the rows above and below, those pixels become seeds there.
static void fill_page_row(int row, uint8_t colour, uint8_t target) {
    RowBits& open = open_row(row, target);
    RowBits seeds = fill_seeds[row];
    fill_seeds[row] = RowBits{};
    for (int i = 0; i < 4; i++) seeds.w[i] &= open.w[i];
    if (!row_any(seeds)) return;
    const RowBits run = seeded_runs(seeds, open);
    for (int i = 0; i < 4; i++) open.w[i] &= ~run.w[i];
    paint_row(row, run, colour);
    for (int next : {row - 1, row + 1}) {
        if (next < 0 || next >= PAGE_SIZE) continue;
        const RowBits& beside = open_row(next, target);
        RowBits entries;
        for (int i = 0; i < 4; i++) entries.w[i] = run.w[i] & beside.w[i];
        if (!row_any(entries)) continue;
        for (int i = 0; i < 4; i++) fill_seeds[next].w[i] |= entries.w[i];
        if (!fill_row_queued[next]) {
            fill_row_queued[next] = true;
            fill_stack[fill_count++] = static_cast<int16_t>(next);
        }
    }
}

void flood_fill(int16_t x, int16_t y, uint8_t colour) {
    // 1. The target is the seed's colour; a seed of the fill's own colour, or off the page, fills
    // nothing.
    if (!on_page(x, y)) return;
    const uint8_t target = get_pixel(x, y);
    if (target == colour) return;
    // 2. The seed's row on the stack, no row read yet. Between fills every row's seeds are empty
    // and no row is queued.
    const int px = x - page_x, py = y - page_y;
    std::memset(fill_row_read, 0, sizeof fill_row_read);
    fill_seeds[py].w[px / 64] = uint64_t(1) << (px % 64);
    fill_row_queued[py] = true;
    fill_stack[0] = static_cast<int16_t>(py);
    fill_count = 1;
    // 3. The newest row first, until no row waits.
    while (fill_count > 0) {
        const int row = fill_stack[--fill_count];
        fill_row_queued[row] = false;
        fill_page_row(row, colour, target);
    }
}

void pen_reset() {
    fill_mode = 0;
    cell_x = cell_y = 0;
    fill_count = 0;
    std::memset(fill_seeds, 0, sizeof fill_seeds);
    std::memset(fill_row_queued, 0, sizeof fill_row_queued);
    stroke_on = false;
    stroke_x = stroke_y = 0;
}
static const StartValues pen_start_values(pen_reset);
