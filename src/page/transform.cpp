#include "page/transform.h"

#include "page/zoom.h"
#include "platform/display.h"
#include "ui/cursor.h"
#include "ui/geometry.h"

uint8_t transform_buffer[64 * 64];

// Where old(i, j) lands, as new(X, Y) with X = xi*i + xj*j + x0 and Y = yi*i + yj*j + y0, both
// taken mod S. A constant of -1 is S - 1 there, so the scrolls wrap around inside the square and
// the mirrors and rotations count from its far side.
struct Mapping {
    int8_t xi, xj, x0, yi, yj, y0;
};
static const Mapping mappings[8] = {
    // X           Y
    {1, 0, 0,      0, 1, -1},    // scroll_up
    {1, 0, 0,      0, 1, 1},     // scroll_down
    {1, 0, -1,     0, 1, 0},     // scroll_left
    {1, 0, 1,      0, 1, 0},     // scroll_right
    {-1, 0, -1,    0, 1, 0},     // mirror_x
    {1, 0, 0,      0, -1, -1},   // mirror_y
    {0, 1, 0,      -1, 0, -1},   // rotate_left: the top row becomes the left column, right end up
    {0, -1, -1,    1, 0, 0},     // rotate_right: the top row becomes the right column, left end up
};
enum { TRANSFORM_SCROLL_UP, TRANSFORM_SCROLL_DOWN, TRANSFORM_SCROLL_LEFT, TRANSFORM_SCROLL_RIGHT, TRANSFORM_MIRROR_X, TRANSFORM_MIRROR_Y, TRANSFORM_ROTATE_LEFT, TRANSFORM_ROTATE_RIGHT };

static int wrap(int v, int s) { return ((v % s) + s) % s; }

// Entry (X, Y) of the buffer: new(X, Y).
static uint8_t& new_cell(int x, int y) { return transform_buffer[x * 64 + y]; }

// One command: every cell is read before anything is written, so the command is an exact
// permutation of the square. A cell's colour is taken from the page pixel it shows, not from the
// window, whose cells may carry the bank check's markers; the cursor is hidden first, as it may
// rest on the page.
static void window_transform(int t) {
    const Mapping& m = mappings[t];
    const int s = zoom_cells;
    cursor_hide();
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j)
            new_cell(wrap(m.xi * i + m.xj * j + m.x0, s), wrap(m.yi * i + m.yj * j + m.y0, s)) =
                get_pixel(page_x + view_x + i, page_y + view_y + j);
    transform_commit();
}

void scroll_up() { window_transform(TRANSFORM_SCROLL_UP); }
void scroll_down() { window_transform(TRANSFORM_SCROLL_DOWN); }
void scroll_left() { window_transform(TRANSFORM_SCROLL_LEFT); }
void scroll_right() { window_transform(TRANSFORM_SCROLL_RIGHT); }
void mirror_x() { window_transform(TRANSFORM_MIRROR_X); }
void mirror_y() { window_transform(TRANSFORM_MIRROR_Y); }
void rotate_left() { window_transform(TRANSFORM_ROTATE_LEFT); }
void rotate_right() { window_transform(TRANSFORM_ROTATE_RIGHT); }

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
