#include "map/map_copy.h"

#include "map/map_view.h"
#include "platform/keys.h"
#include "platform/start_values.h"
#include "ui/ants.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/undo.h"

MapCopy map_block;

enum : int16_t { SOURCE_PAGE = 1, SOURCE_MAP = 2 };

// The rectangle (x, y, dx, dy) as the marching-ants frame, both corners on it.
static void frame_show(int16_t x, int16_t y, int16_t dx, int16_t dy) { ants_show(x, y, x + dx, y + dy); }

static void frame_hide(int16_t x, int16_t y, int16_t dx, int16_t dy) { ants_restore(x, y, x + dx, y + dy); }

// The frame at (x, y, dx, dy) taken down and put up at (nx, ny, ndx, ndy), the map cursor down
// around both.
static void frame_move(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t nx, int16_t ny, int16_t ndx,
                       int16_t ndy) {
    map_cursor_hide();
    frame_hide(x, y, dx, dy);
    frame_show(nx, ny, ndx, ndy);
    map_cursor_show();
}

static void copy_highlight_on() { recolor_rect(MAP_COPY_HIGHLIGHT, UI_BACKGROUND, UI_GREEN); }
static void copy_highlight_off() { recolor_rect(MAP_COPY_HIGHLIGHT, UI_GREEN, UI_BACKGROUND); }

// A cursor cell snapped to the 16-pixel grid of origin o; the division truncates toward zero, so
// a point up to 15 pixels before the origin still snaps to it.
static int16_t snap_cell(int32_t p, int16_t o) { return o + map_cell * ((p - o) / map_cell); }

static bool cancel_pressed() { return key_code == KEY_ESC || right_button == 1; }

// Ends a phase: its frame goes, the COPY highlight stays. True when the right button ended it,
// which ends COPY mode too: the button may be up again before the waiting loop polls. The right
// latch keeps the button from counting as a fresh press in the map editor.
static bool phase_end(int16_t x, int16_t y, int16_t dx, int16_t dy) {
    const bool mode_ends = right_button == 1;
    key_code = 0;
    right_held = 1;
    map_cursor_hide();
    frame_hide(x, y, dx, dy);
    map_cursor_show();
    return mode_ends;
}

// Redraws the source frame when the cursor asks for another size.
static void source_frame_follow(int16_t dx, int16_t dy) {
    if (dx == map_block.copy_dx && dy == map_block.copy_dy) return;
    frame_move(map_block.copy_x, map_block.copy_y, map_block.copy_dx, map_block.copy_dy, map_block.copy_x,
               map_block.copy_y, dx, dy);
    map_block.copy_dx = dx;
    map_block.copy_dy = dy;
}

void map_copy() {
    // 1. The destination frame starts at the window's corner.
    map_block.paste_x = map_win_x;
    map_block.paste_y = map_win_y;
    // 2. The held pattern is dropped.
    map_cursor_hide();
    held_pattern = 0;
    copy_highlight_on();
    map_cursor_show();
    // 3. Wait for a selection until Esc or the right button.
    for (;;) {
        map_poll();
        if (cancel_pressed()) break;
        if (left_button == 0) left_held = 0;
        if (left_button == 1 && left_held == 0) {
            left_held = 1;
            if (on_page(mouse_x, mouse_y) ? copy_from_page() : in_map_window(mouse_x, mouse_y) && copy_from_map())
                break;
        }
    }
    // 4. The highlight has shown all the while the mode waited for a selection.
    key_code = 0;
    right_held = 1;
    map_cursor_hide();
    copy_highlight_off();
    map_cursor_show();
}

// Steps 1 and 2 of both source phases: the rectangle starts as the one cell under the cursor, on
// the 16-pixel grid of origin (ox, oy), and its frame goes up.
static void source_start(int16_t ox, int16_t oy) {
    map_block.copy_x = snap_cell(mouse_x, ox);
    map_block.copy_y = snap_cell(mouse_y, oy);
    map_block.copy_dx = map_block.copy_dy = 0;
    map_cursor_hide();
    frame_show(map_block.copy_x, map_block.copy_y, map_block.copy_dx, map_block.copy_dy);
    map_cursor_show();
}

// The start of every pass of a source phase: the poll, the end of the phase on Esc or a right
// press (false then, with *mode_ends as phase_end says), and the latch released with the button.
static bool source_poll(bool* mode_ends) {
    map_poll();
    if (cancel_pressed()) {
        *mode_ends = phase_end(map_block.copy_x, map_block.copy_y, map_block.copy_dx, map_block.copy_dy);
        return false;
    }
    if (left_button == 0) left_held = 0;
    return true;
}

bool copy_from_page() {
    // 1. and 2. The start cell on the page, and its frame.
    source_start(page_x, page_y);
    // 3. The rectangle follows the cursor until a press confirms it or the phase ends.
    bool mode_ends = false;
    while (source_poll(&mode_ends)) {
        if (left_button == 1 && left_held == 0 && on_page(mouse_x, mouse_y)) {
            map_block.copy_source = SOURCE_PAGE;
            return copy_place();
        }
        // Grows right and down from the start cell; at most the window's 14 rows, which may run
        // below the page.
        int16_t dx = snap_cell(mouse_x, page_x) - map_block.copy_x + 15;
        int16_t dy = snap_cell(mouse_y, page_y) - map_block.copy_y + 15;
        if (dx < 0) dx = 15;
        if (dy < 0) dy = 15;
        if (dy > map_win_h - 1) dy = map_win_h - 1;
        source_frame_follow(dx, dy);
    }
    return mode_ends;
}

bool copy_from_map() {
    // 1. and 2. The start cell in the map window, and its frame.
    source_start(map_win_x, map_win_y);
    // 3. The rectangle follows the cursor until a press confirms it or the phase ends.
    bool mode_ends = false;
    while (source_poll(&mode_ends)) {
        if (left_button == 1 && left_held == 0 && in_map_window(mouse_x, mouse_y)) {
            map_block.copy_col = (map_block.copy_x - map_win_x) / map_cell + edix;
            map_block.copy_row = (map_block.copy_y - map_win_y) / map_cell + ediy;
            map_block.copy_source = SOURCE_MAP;
            return copy_place();
        }
        // Past the window's right or bottom edge the rectangle stops at the window's last
        // column or row.
        int16_t dx, dy;
        if (mouse_x < map_win_x + map_win_w)
            dx = snap_cell(mouse_x, map_win_x) - map_block.copy_x + 15;
        else
            dx = map_win_x + map_win_w - 1 - map_block.copy_x;
        if (mouse_y < map_win_y + map_win_h)
            dy = snap_cell(mouse_y, map_win_y) - map_block.copy_y + 15;
        else
            dy = map_win_y + map_win_h - 1 - map_block.copy_y;
        if (dx < 0) dx = 15;
        if (dy < 0) dy = 15;
        source_frame_follow(dx, dy);
    }
    return mode_ends;
}

bool copy_place() {
    // 1. The confirming press does not paste.
    left_held = 1;
    // 2. The source frame gives way to the destination frame.
    frame_move(map_block.copy_x, map_block.copy_y, map_block.copy_dx, map_block.copy_dy, map_block.paste_x,
               map_block.paste_y, map_block.copy_dx, map_block.copy_dy);
    // 3. The frame follows the cursor and each press pastes, until Esc or the right button.
    for (;;) {
        map_poll();
        // 2. The frame keeps its screen place while the map scrolls under it.
        if (map_scroll_key(key_code) >= 0) {
            map_cursor_hide();
            frame_hide(map_block.paste_x, map_block.paste_y, map_block.copy_dx, map_block.copy_dy);
            map_scroll(map_scroll_key(key_code));
            frame_show(map_block.paste_x, map_block.paste_y, map_block.copy_dx, map_block.copy_dy);
            map_cursor_show();
        }
        // 3. Esc or the right button ends the phase.
        if (cancel_pressed()) return phase_end(map_block.paste_x, map_block.paste_y, map_block.copy_dx, map_block.copy_dy);
        // 4. The latch follows the button.
        if (left_button == 0) left_held = 0;
        // 5. A press anywhere pastes at the frame.
        if (left_button == 1 && left_held == 0) {
            copy_paste();
            left_held = 1;
            continue;
        }
        // 6. The frame follows the cursor on whole window cells and stays inside the window.
        int16_t nx = mouse_x - map_win_x, ny = mouse_y - map_win_y;
        nx = nx < 0 ? 0 : map_cell * (nx / map_cell);
        ny = ny < 0 ? 0 : map_cell * (ny / map_cell);
        if (nx + map_block.copy_dx > map_win_w - 1) nx = map_win_w - 1 - map_block.copy_dx;
        if (ny + map_block.copy_dy > map_win_h - 1) ny = map_win_h - 1 - map_block.copy_dy;
        int16_t x = map_win_x + nx, y = map_win_y + ny;
        if (x == map_block.paste_x && y == map_block.paste_y) continue;
        frame_move(map_block.paste_x, map_block.paste_y, map_block.copy_dx, map_block.copy_dy, x, y,
                   map_block.copy_dx, map_block.copy_dy);
        map_block.paste_x = x;
        map_block.paste_y = y;
    }
}

void copy_paste() {
    // 1. The destination frame comes down.
    map_cursor_hide();
    frame_hide(map_block.paste_x, map_block.paste_y, map_block.copy_dx, map_block.copy_dy);
    // 2. Each source cell is read just before its destination is written, column by column, so
    // a map block moved onto itself to the right or downwards repeats its first column or row.
    int dest_col = edix + (map_block.paste_x - map_win_x) / map_cell;
    int dest_row = ediy + (map_block.paste_y - map_win_y) / map_cell;
    for (int i = 0; i <= map_block.copy_dx / map_cell; i++) {
        for (int j = 0; j <= map_block.copy_dy / map_cell; j++) {
            uint16_t v;
            uint8_t attrs = 0;   // patterns from the page come without attributes
            if (map_block.copy_source == SOURCE_PAGE) {
                // Rows below the page give numbers of 256 and above.
                int column = (map_block.copy_x - page_x) / map_cell + i;
                int row = (map_block.copy_y - page_y) / map_cell + j;
                v = row * 16 + column;
            } else {
                v = map_at(map_block.copy_col + i, map_block.copy_row + j);
                attrs = attrs_at(map_block.copy_col + i, map_block.copy_row + j);
            }
            map_at(dest_col + i, dest_row + j) = v;
            attrs_at(dest_col + i, dest_row + j) = attrs;
        }
    }
    map_columns_changed(dest_col, dest_col + map_block.copy_dx / map_cell);
    undo_checkpoint();   // every paste is a step of its own
    // 3. The map shown anew, the frame back up.
    map_redraw();
    frame_show(map_block.paste_x, map_block.paste_y, map_block.copy_dx, map_block.copy_dy);
    map_cursor_show();
}

void map_copy_reset() {
    map_block = MapCopy{};
    map_block.paste_x = 8;
    map_block.paste_y = 38;
}
static const StartValues map_copy_start_values(map_copy_reset);
