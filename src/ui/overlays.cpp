#include "ui/overlays.h"

#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/ants.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/line_walk.h"
#include "ui/view.h"

uint8_t band_saved[640];
int16_t band_x1, band_y1, band_x2, band_y2;
uint8_t band_valid;
uint8_t line_active;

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

static void band_lift(uint8_t* page) {
    if (!line_active || !band_valid) return;
    line_walk(band_x1, band_y1, band_x2, band_y2, [page](int16_t x, int16_t y, int32_t k, bool) {
        if (k < BAND_CAPACITY && on_page(x, y)) page[(y - page_y) * PAGE_SIZE + (x - page_x)] = band_saved[k];
    });
}

// Writes the part of a saved Block at screen (x, y) that falls on the page into `page`.
static void block_lift(uint8_t* page, int x, int y, const uint8_t* block) {
    const int w = block_width(block), h = block_height(block);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            const int px = x + c - page_x, py = y + r - page_y;
            if (px >= 0 && px < PAGE_SIZE && py >= 0 && py < PAGE_SIZE) page[py * PAGE_SIZE + px] = block[4 + r * w + c];
        }
}

void page_read(uint8_t* page) {
    for (int row = 0; row < PAGE_SIZE; row++)
        std::memcpy(page + row * PAGE_SIZE, surface + (page_y + row) * SURFACE_W + page_x, PAGE_SIZE);
    if (cursor_up) block_lift(page, mouse_x, mouse_y, cursor_under);
    if (cursor_up && map_open && held_pattern != 0) block_lift(page, mouse_x - 4, mouse_y - 4, held_under);
    if (ants_active) {
        block_lift(page, ants_x1, ants_y1, ants_top);
        block_lift(page, ants_x2, ants_y1, ants_right);
        block_lift(page, ants_x1, ants_y2, ants_bottom);
        block_lift(page, ants_x1, ants_y1, ants_left);
    }
    band_lift(page);
}

template <size_t N>
static void saved_take(std::array<uint8_t, N>& to, const uint8_t (&from)[N]) {
    std::memcpy(to.data(), from, N);
}

static OverlayPlaces overlay_places() {
    OverlayPlaces p{cursor_up, mouse_x, mouse_y, map_open, held_pattern, ants_active, ants_x1, ants_y1, ants_x2,
                    ants_y2, line_active, band_valid, band_x1, band_y1, band_x2, band_y2, {}, {}, {}, {}, {}, {}, {}};
    saved_take(p.cursor_under, cursor_under);
    saved_take(p.held_under, held_under);
    saved_take(p.ants_top, ants_top);
    saved_take(p.ants_right, ants_right);
    saved_take(p.ants_bottom, ants_bottom);
    saved_take(p.ants_left, ants_left);
    saved_take(p.band_saved, band_saved);
    return p;
}

bool page_watch_changed(PageWatch* w) {
    const uint8_t* row = surface + page_y * SURFACE_W + page_x;
    const OverlayPlaces places = overlay_places();
    int first = 0;   // the first row that differs
    if (w->looked && places == w->places)
        while (first < PAGE_SIZE && std::memcmp(row + first * SURFACE_W, &w->rows[first * PAGE_SIZE], PAGE_SIZE) == 0)
            first++;
    if (first == PAGE_SIZE) return false;
    for (int r = first; r < PAGE_SIZE; r++) std::memcpy(&w->rows[r * PAGE_SIZE], row + r * SURFACE_W, PAGE_SIZE);
    w->places = places;
    w->looked = true;
    return true;
}

void overlays_reset() {
    for (uint8_t& b : band_saved) b = 0;
    band_x1 = band_y1 = band_x2 = band_y2 = 0;
    band_valid = 0;
    line_active = 0;
}
static const StartValues overlays_start_values(overlays_reset);
