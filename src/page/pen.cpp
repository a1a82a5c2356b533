#include "page/pen.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
int16_t fill_stack_x[FILL_STACK_SIZE], fill_stack_y[FILL_STACK_SIZE];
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
    // 1.
    cell_x = (mouse_x - zoom_x) / cell_px;
    cell_y = (mouse_y - zoom_y) / cell_px;
    // 2.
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
        // 4.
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

void flood_fill(int16_t x, int16_t y, uint8_t colour) {
    // 1.
    const uint8_t target = get_pixel(x, y);
    if (target == colour) return;
    // 2.
    fill_count = 1;
    fill_stack_x[0] = x;
    fill_stack_y[0] = y;
    // 3. Entries taken count toward the limit even when their pixel was filled meanwhile.
    int taken = 0;
    while (fill_count > 0 && taken < FILL_TAKE_LIMIT) {
        --fill_count;
        ++taken;
        fill_span(fill_stack_x[fill_count], fill_stack_y[fill_count], colour, target);
    }
    // 4. What is left on the stack is abandoned.
    fill_count = 0;
}

// The three rows a span reads, over the columns its scans can reach: from the seed to the page's
// left and right edges. Each row is indexed from column `from`; `above` and `below` are null where
// the row is off the page.
struct SpanRows {
    const uint8_t *row, *above, *below;
    int from;
};

// Whether the 8 bytes at p are all target8's byte (all = true) or none of them is (all = false).
static inline bool uniform8(const uint8_t* p, uint64_t target8, bool all) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    v ^= target8;   // a byte equal to target is now 0
    constexpr uint64_t ones = 0x0101010101010101ull;
    return all ? v == 0 : ((v - ones) & ~v & (ones << 7)) == 0;
}

// The scans and the run (steps 1 to 5) on rows already read.
static void span(int16_t x, int16_t y, uint8_t colour, uint8_t target, const SpanRows& rows) {
    const int left = page_x - rows.from, right = page_x + 255 - rows.from;
    const uint8_t *row = rows.row, *above = rows.above, *below = rows.below;
    const int seed = x - rows.from;
    // 1.
    if (row[seed] != target) return;
    // 2. to 4. Only whether a neighbour is target matters, so "none" is false.
    const bool above0 = above && above[seed] == target, below0 = below && below[seed] == target;
    // A push is dropped when the stack is full. The count is kept here while the span runs.
    int count = fill_count;
    auto push = [&](int i, int16_t py) {
        if (count == FILL_STACK_SIZE) return;
        fill_stack_x[count] = rows.from + i;
        fill_stack_y[count] = py;
        ++count;
    };
    // One column of a scan: push a seed where a run of target begins in the row above or below,
    // above first, then remember this column's neighbours for the next one.
    bool prev_above, prev_below;
    auto column = [&](int i) {
        const bool a = above && above[i] == target, b = below && below[i] == target;
        if (a && !prev_above) push(i, y - 1);
        if (b && !prev_below) push(i, y + 1);
        prev_above = a;
        prev_below = b;
    };
    // Eight columns from i on in which no seed would be pushed and the remembered neighbours stay
    // as they are: the row all target, and the rows above and below each all like the last.
    const uint64_t target8 = 0x0101010101010101ull * target;
    auto quiet8 = [&](int i) {
        return uniform8(row + i, target8, true) && (!above || uniform8(above + i, target8, prev_above)) &&
               (!below || uniform8(below + i, target8, prev_below));
    };
    // 3. Left scan.
    prev_above = prev_below = false;
    int xl = seed;
    while (xl >= left && row[xl] == target) {
        if (xl - 7 >= left && quiet8(xl - 7))
            xl -= 8;
        else
            column(xl--);
    }
    // 4. Right scan. The seed's column was visited by the left scan; starting from its
    // neighbours keeps the runs that cover it from being pushed twice.
    prev_above = above0;
    prev_below = below0;
    int xr = seed;
    while (xr <= right && row[xr] == target) {
        if (xr + 7 <= right && quiet8(xr))
            xr += 8;
        else
            column(xr++);
    }
    fill_count = count;
    // 5.
    set_color(colour);
    hline(rows.from + xl + 1, y, xr - xl - 1);
}

void fill_span(int16_t x, int16_t y, uint8_t colour, uint8_t target) {
    const int from_x = std::min<int>(x, page_x), to_x = std::max<int>(x, page_x + 255), w = to_x - from_x + 1;
    const bool has_above = y > page_y, has_below = y < page_y + 255;
    const int from_y = has_above ? y - 1 : y, to_y = has_below ? y + 1 : y;
    // Straight from the surface where those rows lie inside it (checked once per span), else
    // copied as get_pixel reads them, 0 beyond the surface.
    if (surface_holds(from_x, from_y, w, to_y - from_y + 1)) {
        const uint8_t* row = surface + y * SURFACE_W + from_x;
        span(x, y, colour, target,
             {row, has_above ? row - SURFACE_W : nullptr, has_below ? row + SURFACE_W : nullptr, from_x});
        return;
    }
    std::vector<uint8_t> copy(block_bytes(w, 3));
    get_block(from_x, y - 1, w, 3, copy.data());
    const uint8_t* row = copy.data() + 4 + w;
    span(x, y, colour, target, {row, has_above ? row - w : nullptr, has_below ? row + w : nullptr, from_x});
}

void pen_reset() {
    fill_mode = 0;
    cell_x = cell_y = 0;
    fill_count = 0;
    stroke_on = false;
    stroke_x = stroke_y = 0;
}
static const StartValues pen_start_values(pen_reset);
