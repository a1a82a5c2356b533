#include "page/pen.h"

#include "page/zoom.h"
#include "palette/selection.h"
#include "platform/display.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/input.h"

int16_t fill_mode = 0;
int16_t cell_x = 0, cell_y = 0;
int16_t fill_stack_x[FILL_STACK_SIZE], fill_stack_y[FILL_STACK_SIZE];
int16_t fill_count = 0;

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
    } else {
        // 4.
        paint_cell();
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

// A neighbour value that never equals a target colour: it stands for "off the page".
constexpr int FILL_NONE = -1;

static void fill_push(int16_t x, int16_t y) {
    if (fill_count < FILL_STACK_SIZE) {
        fill_stack_x[fill_count] = x;
        fill_stack_y[fill_count] = y;
        ++fill_count;
    }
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

// One column of a scan (steps 3.1 to 3.4): push a seed where a run of target begins in the row
// above or below, then remember this column's neighbours for the next one.
static void fill_scan_column(int16_t x, int16_t y, uint8_t target, int& prev_above, int& prev_below) {
    const int a = y > page_y ? get_pixel(x, y - 1) : FILL_NONE;
    const int b = y < page_y + 255 ? get_pixel(x, y + 1) : FILL_NONE;
    if (prev_above != target && a == target) fill_push(x, y - 1);
    if (prev_below != target && b == target) fill_push(x, y + 1);
    prev_above = a;
    prev_below = b;
}

void fill_span(int16_t x, int16_t y, uint8_t colour, uint8_t target) {
    const int16_t left = page_x, right = page_x + 255, top = page_y, bottom = page_y + 255;
    // 1.
    if (get_pixel(x, y) != target) return;
    // 2.
    const int above0 = y > top ? get_pixel(x, y - 1) : FILL_NONE;
    const int below0 = y < bottom ? get_pixel(x, y + 1) : FILL_NONE;
    // 3. Left scan.
    int prev_above = FILL_NONE, prev_below = FILL_NONE;
    int16_t xl = x;
    while (xl >= left && get_pixel(xl, y) == target) {
        fill_scan_column(xl, y, target, prev_above, prev_below);
        --xl;
    }
    // 4. Right scan. The seed's column was visited by the left scan; starting from its
    // neighbours keeps the runs that cover it from being pushed twice.
    prev_above = above0;
    prev_below = below0;
    int16_t xr = x;
    while (xr <= right && get_pixel(xr, y) == target) {
        fill_scan_column(xr, y, target, prev_above, prev_below);
        ++xr;
    }
    // 5.
    set_color(colour);
    hline(xl + 1, y, xr - xl - 1);
}

void pen_reset() { fill_mode = 0; cell_x = cell_y = 0; fill_count = 0; }
