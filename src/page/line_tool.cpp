#include "page/line_tool.h"

#include <cstdlib>

#include "page/zoom.h"
#include "palette/selection.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

uint8_t band_saved[640];
int16_t band_x1, band_y1, band_x2, band_y2;
uint8_t band_valid;
int16_t line_x, line_y;
uint8_t line_in_zoom, line_active;
int16_t line_start_x, line_start_y, line_end_x, line_end_y, line_last_x, line_last_y;

constexpr int LINE_ICON = 28, LINE_ICON_ACTIVE = 29;
constexpr int BAND_CAPACITY = sizeof band_saved;

// What the walk does at each pixel: plain drawing, drawing over saved pixels, or putting them back.
enum walk_kind { WALK_PLAIN, WALK_SAVE, WALK_RESTORE };

// Repaints the zoom cell that shows screen pixel (sx, sy), if the window shows it; grid lines stay.
static void band_mirror(int16_t sx, int16_t sy, uint8_t colour) {
    int16_t left = page_x + view_x, top = page_y + view_y;
    if (sx < left || sx >= left + zoom_cells || sy < top || sy >= top + zoom_cells) return;
    set_color(colour);
    cell_interior_fill(sx - left, sy - top);
}

// The k-th pixel of a walk. A band of one pixel is not mirrored (`mirror` false). Entries past the
// record's capacity are neither saved nor restored; a line between two page pixels never gets there.
static void walk_visit(int16_t x, int16_t y, int32_t k, walk_kind kind, bool mirror) {
    uint8_t colour = get_color();
    if (kind == WALK_RESTORE) {
        if (k >= BAND_CAPACITY) return;
        colour = band_saved[k];
    } else if (kind == WALK_SAVE && k < BAND_CAPACITY) {
        band_saved[k] = get_pixel(x, y);
    }
    put_pixel(x, y, colour);
    if (kind != WALK_PLAIN && mirror) band_mirror(x, y, colour);
}

// The 16.16 fixed-point line walk from (x1, y1) to (x2, y2), both ends included: visit(x, y, k,
// mirror) for the k-th pixel, `mirror` false for a walk of one pixel.
template <class Visit>
static void line_walk(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Visit visit) {
    // 1.
    int32_t dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    // 2.
    if (dx == 0 && dy == 0) {
        visit(x1, y1, 0, false);
        return;
    }
    // 3.
    int32_t n, x_step, y_step;
    if (dx > dy) {
        n = dx; x_step = 65536; y_step = (dy * 65536) / dx;
    } else {
        n = dy; y_step = 65536; x_step = (dx * 65536) / dy;
    }
    // 4.
    if (x1 > x2) x_step = -x_step;
    if (y1 > y2) y_step = -y_step;
    // 5. The half pixel makes the shift round to the nearest pixel.
    int32_t x = x1 * 65536 + 32768, y = y1 * 65536 + 32768;
    // 6.
    for (int32_t k = 0; k <= n; k++) {
        visit(int16_t(x >> 16), int16_t(y >> 16), k, true);
        x += x_step;
        y += y_step;
    }
}

static void line_walk(int16_t x1, int16_t y1, int16_t x2, int16_t y2, walk_kind kind) {
    line_walk(x1, y1, x2, y2,
              [kind](int16_t x, int16_t y, int32_t k, bool mirror) { walk_visit(x, y, k, kind, mirror); });
}

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { line_walk(x1, y1, x2, y2, WALK_PLAIN); }

void band_draw(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    band_x1 = x1; band_y1 = y1; band_x2 = x2; band_y2 = y2;
    band_valid = 1;
    line_walk(x1, y1, x2, y2, WALK_SAVE);
}

void band_erase() {
    if (!band_valid) return;
    line_walk(band_x1, band_y1, band_x2, band_y2, WALK_RESTORE);
}

void band_lift(uint8_t* page) {
    if (!line_active || !band_valid) return;
    line_walk(band_x1, band_y1, band_x2, band_y2, [page](int16_t x, int16_t y, int32_t k, bool) {
        if (k < BAND_CAPACITY && on_page(x, y)) page[(y - page_y) * PAGE_SIZE + (x - page_x)] = band_saved[k];
    });
}

static bool line_off_page() {
    return !on_page(line_x, line_y);
}

void line_segment() {
    set_color(uint8_t(draw_color));
    band_draw(line_start_x, line_start_y, line_end_x, line_end_y);
}

void line_click() {
    // 1.
    left_held = 1;
    // 2. Positions are never clamped.
    if (line_off_page()) return;
    if (!line_active) {
        // 3. Anchor: a one-pixel band, whose old colour is saved like any other.
        line_start_x = line_end_x = line_x;
        line_start_y = line_end_y = line_y;
        line_active = 1;
        cursor_hide();
        line_segment();
        if (line_in_zoom) zoom_redraw();
        cursor_show();
    } else {
        // 4. Commit. Drawing the segment over itself leaves its own colours in band_saved, so a later
        // band_erase leaves it in place. The end point is the one line_motion last set.
        cursor_hide();
        line_segment();
        cursor_show();
        line_start_x = line_end_x;
        line_start_y = line_end_y;
        if (line_in_zoom) {
            cursor_hide();
            zoom_redraw();
            cursor_show();
        }
    }
}

void line_motion() {
    // 1.
    if (!line_active || line_off_page()) return;
    // 2.
    line_end_x = line_x;
    line_end_y = line_y;
    // 3.
    if (line_end_x == line_last_x && line_end_y == line_last_y) return;
    // 4.
    cursor_hide();
    band_erase();
    line_segment();
    cursor_show();
    line_last_x = line_end_x;
    line_last_y = line_end_y;
}

void line_tool() {
    // 1. The view frame stays down while the tool runs.
    cursor_hide();
    view_frame_hide();
    draw_icon(toolbar_button(TOOL_LINE), LINE_ICON_ACTIVE);
    cursor_show();
    // 2.
    for (;;) {
        // 2.1
        poll_input();
        wait_retrace();
        // 2.2 The window test stops one pixel short of the last column and row, which then give the
        // raw cursor position (off the page).
        if (inside(zoom_pen_rect(), mouse_x, mouse_y)) {
            line_x = int16_t((mouse_x - zoom_x) / cell_px + page_x + view_x);
            line_y = int16_t((mouse_y - zoom_y) / cell_px + page_y + view_y);
            line_in_zoom = 1;
        } else {
            line_x = int16_t(mouse_x);
            line_y = int16_t(mouse_y);
            line_in_zoom = 0;
        }
        // 2.3
        if (right_button && !right_held) break;
        // 2.4
        if (left_button && !left_held) line_click();
        // 2.5
        if (!left_button) left_held = 0;
        if (!right_button) right_held = 0;
        // 2.6
        line_motion();
    }
    // 3. The uncommitted segment disappears; committed ones stay.
    right_held = 1;
    cursor_hide();
    if (line_active) band_erase();
    draw_icon(toolbar_button(TOOL_LINE), LINE_ICON);
    line_active = 0;
    zoom_redraw();
    view_frame_show();
    cursor_show();
}

void line_tool_reset() {
    for (uint8_t& b : band_saved) b = 0;
    band_x1 = band_y1 = band_x2 = band_y2 = 0; band_valid = 0; line_x = line_y = 0;
    line_in_zoom = line_active = 0;
    line_start_x = line_start_y = line_end_x = line_end_y = line_last_x = line_last_y = 0;
}
static const StartValues start_values(line_tool_reset);
