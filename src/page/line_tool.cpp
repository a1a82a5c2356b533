#include "page/line_tool.h"

#include "page/zoom.h"
#include "ui/selection.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/overlays.h"

int16_t line_x, line_y;
uint8_t line_in_zoom;
int16_t line_start_x, line_start_y, line_end_x, line_end_y, line_last_x, line_last_y;


static bool line_off_page() {
    return !on_page(line_x, line_y);
}

void line_segment() {
    set_color(uint8_t(draw_color));
    band_draw(line_start_x, line_start_y, line_end_x, line_end_y);
}

void line_click() {
    // 1. The press is taken.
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
    // 1. Nothing to follow before the anchor, or off the page.
    if (!line_active || line_off_page()) return;
    // 2. The band ends at the cursor's pixel.
    line_end_x = line_x;
    line_end_y = line_y;
    // 3. Nothing to redraw while the end stays put.
    if (line_end_x == line_last_x && line_end_y == line_last_y) return;
    // 4. The old band off, the new one on.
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
    draw_icon(toolbar_button(TOOL_LINE), ICON_LINE_ON);
    cursor_show();
    // 2. One pass a poll until the right button ends the tool.
    for (;;) {
        // 2.1 Poll, and wait a frame more.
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
        // 2.3 A fresh right press ends the tool.
        if (right_button && !right_held) break;
        // 2.4 A fresh left press anchors or commits.
        if (left_button && !left_held) line_click();
        // 2.5 The latches follow the buttons.
        if (!left_button) left_held = 0;
        if (!right_button) right_held = 0;
        // 2.6 The band follows the cursor.
        line_motion();
    }
    // 3. The uncommitted segment disappears; committed ones stay.
    right_held = 1;
    cursor_hide();
    if (line_active) band_erase();
    draw_icon(toolbar_button(TOOL_LINE), ICON_LINE);
    line_active = 0;
    zoom_redraw();
    view_frame_show();
    cursor_show();
}

void line_tool_reset() {
    line_x = line_y = 0;
    line_in_zoom = 0;
    line_start_x = line_start_y = line_end_x = line_end_y = line_last_x = line_last_y = 0;
}
static const StartValues line_tool_start_values(line_tool_reset);
