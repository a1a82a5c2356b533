#include "page/transform.h"

#include "app/poll.h"
#include "app/startup.h"
#include "page/zoom.h"
#include "platform/display.h"

uint8_t transform_buffer[64 * 64];

// The colour of window cell (i, j), read at its sample point: old(i, j).
static uint8_t old_cell(int i, int j) {
    return get_pixel(zoom_x + i * cell_px + 1, zoom_y + j * cell_px + 1);
}

// Entry (X, Y) of the buffer: new(X, Y).
static uint8_t& new_cell(int x, int y) { return transform_buffer[x * 64 + y]; }

// Each command hides the cursor so its pixels are not read as cell colours, reads every cell into
// the buffer at the place its mapping gives (all reads before any write, so the command is an
// exact permutation of the square), and writes the buffer back.

void scroll_up() {
    cursor_hide();
    const int s = zoom_cells;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) new_cell(i, (j + s - 1) % s) = old_cell(i, j);
    transform_commit();
}

void scroll_down() {
    cursor_hide();
    const int s = zoom_cells;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) new_cell(i, (j + 1) % s) = old_cell(i, j);
    transform_commit();
}

void scroll_left() {
    cursor_hide();
    const int s = zoom_cells;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) new_cell((i + s - 1) % s, j) = old_cell(i, j);
    transform_commit();
}

void scroll_right() {
    cursor_hide();
    const int s = zoom_cells;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) new_cell((i + 1) % s, j) = old_cell(i, j);
    transform_commit();
}

void mirror_x() {
    cursor_hide();
    const int s = zoom_cells;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) new_cell(s - 1 - i, j) = old_cell(i, j);
    transform_commit();
}

void mirror_y() {
    cursor_hide();
    const int s = zoom_cells;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) new_cell(i, s - 1 - j) = old_cell(i, j);
    transform_commit();
}

// Counter-clockwise on the screen: the top row becomes the left column, its right end at the top.
void rotate_left() {
    cursor_hide();
    const int s = zoom_cells;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) new_cell(j, s - 1 - i) = old_cell(i, j);
    transform_commit();
}

// Clockwise: the top row becomes the right column, its left end at the top.
void rotate_right() {
    cursor_hide();
    const int s = zoom_cells;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) new_cell(s - 1 - j, i) = old_cell(i, j);
    transform_commit();
}

// Writes the buffer into the cells and the page square. The grid lines stay as they are and the
// view frame stays up: it lies outside the square.
void transform_commit() {
    cursor_hide();
    for (int16_t x = 0; x < zoom_cells; ++x) {
        for (int16_t y = 0; y < zoom_cells; ++y) {
            const uint8_t c = new_cell(x, y);
            set_color(c);
            cell_interior_fill(x, y);
            put_pixel(page_x + view_x + x, page_y + view_y + y, c);
        }
    }
    cursor_show();
}
