#include "page/zoom.h"

#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/ants.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/view.h"

// The window is painted row by row. Inside the outline every row is one of three kinds: a row
// through a row of cells (cell interiors, with the vertical grid lines between them), a grid line,
// or a grid line on a page 8-pixel boundary. Each kind is built once in a row buffer and copied to
// all the rows it covers, so the surface is written in long runs and never column by column. The
// pixels are those of the three steps: each cell's interior from its page pixel (1), grid lines in
// colour 255 (2), and in colour 242 where the page's 8-pixel boundaries fall, following the view
// (3), so where a boundary line crosses another grid line the crossing is 242.
constexpr int ROW_ROOM = ZOOM_AREA.w + 8;   // the widest row, and room for 8-byte stores

// Copies a row of w >= 32 bytes in 32-byte moves, the last one ending at the row's end. (A plain
// memcpy of a size the compiler cannot see becomes a string move here, whose start-up costs as
// much as the row.)
static inline void row_copy(uint8_t* to, const uint8_t* from, int w) {
    for (int k = 0; k + 32 < w; k += 32) std::memcpy(to + k, from + k, 32);
    std::memcpy(to + w - 32, from + w - 32, 32);
}

// A row of cells from the row of n page pixels: each cell's interior in its page pixel's colour,
// written as 8-byte stores that may run on into the next cell, which is written after it, and
// the grid pixel on each cell's right taken from the grid line's row.
static void cells_built(const uint8_t* page_row, int n, int cp, const uint8_t* line, uint8_t* cells) {
    uint8_t* p = cells;
    if (cp <= 8) {
        // A cell and its grid pixel are one 8-byte store.
        const uint64_t interior = ~(uint64_t(0xFF) << 8 * (cp - 1));
        for (int i = 0; i < n; ++i, p += cp) {
            uint64_t v = 0x0101010101010101ull * page_row[i] & interior;
            if (i < n - 1) v |= uint64_t(line[(i + 1) * cp - 1]) << 8 * (cp - 1);
            std::memcpy(p, &v, 8);
        }
        return;
    }
    for (int i = 0; i < n; ++i, p += cp) {
        const uint64_t v = 0x0101010101010101ull * page_row[i];
        for (int k = 0; k < cp - 1; k += 8) std::memcpy(p + k, &v, 8);
        if (i < n - 1) p[cp - 1] = line[(i + 1) * cp - 1];
    }
}

#if defined(__x86_64__)
// Where the processor has SSSE3 a row of cells is built in 16-byte pieces instead: each piece a
// shuffle of the 16 page pixels from its first cell on, with the grid pixels laid over it. The
// plan of the pieces holds for n cells of cp pixels with the darker lines where the view puts them
// (first_x), and is kept until one of those changes.
struct CellsPlan {
    int n = 0, cp = 0, first_x = 0, pieces = 0;
    uint8_t from[ROW_ROOM / 16];                      // the piece's first cell
    alignas(16) uint8_t pick[ROW_ROOM / 16][16];      // each pixel's cell from that one; 0x80: none
    alignas(16) uint8_t grid[ROW_ROOM / 16][16];      // the grid pixels, 0 elsewhere
};

bool zoom_shuffles = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));

static const CellsPlan& cells_plan(int n, int cp, int first_x, const uint8_t* line) {
    static CellsPlan plan;
    if (plan.n == n && plan.cp == cp && plan.first_x == first_x) return plan;
    const int w = n * cp - 1;
    plan.pieces = (w + 15) / 16;
    int cell = 0, in_cell = 0;   // pixel x's cell, and its place in it
    for (int x = 0; x < plan.pieces * 16; x++) {
        const int c = x / 16, k = x % 16;
        if (k == 0) plan.from[c] = uint8_t(cell);
        const bool on_grid = in_cell == cp - 1;
        plan.pick[c][k] = x >= w || on_grid ? 0x80 : uint8_t(cell - plan.from[c]);
        plan.grid[c][k] = x < w && on_grid ? line[x] : 0;
        if (++in_cell == cp) {
            in_cell = 0;
            cell++;
        }
    }
    plan.n = n;
    plan.cp = cp;
    plan.first_x = first_x;
    return plan;
}

// The pieces read 16 pixels from the piece's first cell on: past the page's row, still inside
// the surface's.
__attribute__((target("ssse3"))) static void cells_shuffled(const CellsPlan& plan, const uint8_t* page_row,
                                                            uint8_t* cells) {
    for (int c = 0; c < plan.pieces; c++) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(page_row + plan.from[c]));
        const __m128i pick = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.pick[c]));
        const __m128i grid = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.grid[c]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 16 * c), _mm_or_si128(_mm_shuffle_epi8(pixels, pick), grid));
    }
}
#else
bool zoom_shuffles = false;
#endif

void zoom_redraw() {
    const int n = zoom_cells, cp = cell_px, s = n * cp;
    if (n < 1 || n > 64 || cp < 2 || s > ZOOM_AREA.w) return;   // no geometry of the zoom table
    if (view_x < 0 || view_y < 0 || view_x + n > PAGE_SIZE || view_y + n > PAGE_SIZE) return;
    const int w = s - 1;
    // The k with view + k a multiple of 8 are 8 apart, from the first such k of 1 or more.
    const int first_x = 8 - view_x % 8, first_y = 8 - view_y % 8;

    // A horizontal grid line: 255, with 242 where the darker vertical lines cross it.
    uint8_t line[ROW_ROOM], dark_line[ROW_ROOM], cells[ROW_ROOM];
    std::memset(line, UI_GRID, w);
    std::memset(dark_line, UI_FRAME, w);
    for (int k = first_x; k < n; k += 8) line[k * cp - 1] = UI_FRAME;
#if defined(__x86_64__)
    const CellsPlan* plan = zoom_shuffles ? &cells_plan(n, cp, first_x, line) : nullptr;
#endif

    uint8_t* const window = surface + (zoom_y + 1) * SURFACE_W + zoom_x + 1;
    for (int j = 0; j < n; ++j) {
        const uint8_t* page_row = surface + (page_y + view_y + j) * SURFACE_W + page_x + view_x;
#if defined(__x86_64__)
        if (plan) cells_shuffled(*plan, page_row, cells);
        else
#endif
            cells_built(page_row, n, cp, line, cells);
        // The grid line above the row (none above the first), then the row's cp - 1 pixel rows.
        uint8_t* to = window + (j * cp - 1) * SURFACE_W;
        if (j > 0) row_copy(to, (j - first_y) % 8 == 0 ? dark_line : line, w);
        for (int r = 1; r < cp; ++r) row_copy(to + r * SURFACE_W, cells, w);
    }
}

void zoom_erase() {
    const int16_t s = zoom_cells * cell_px;
    view_frame_hide();
    set_color(UI_BACKGROUND);
    fill_rect(zoom_x, zoom_y, zoom_x + s, zoom_y + s);
}

void zoom_recentre() {
    // 1. The window centred in the zoom area.
    const int16_t s = zoom_cells * cell_px;
    const int16_t a = (ZOOM_AREA.w - s) / 2;
    zoom_x = ZOOM_AREA.x + a;
    zoom_y = ZOOM_AREA.y + a;
    // 2. The window's outline in the frame colour.
    set_color(UI_FRAME);
    frame_rect(zoom_x, zoom_y, zoom_x + s, zoom_y + s);
    // 3. The cells painted, the view frame and the cursor up again.
    zoom_redraw();
    view_frame_show();
    cursor_show();
}

void zoom_level_up() {
    if (zoom_level == 7) return;
    zoom_erase();
    ++zoom_level;
    zoom_cells = zoom_table[zoom_level].cells;
    cell_px = zoom_table[zoom_level].cell_px;
    if (view_x > 256 - zoom_cells) view_x = 256 - zoom_cells;
    if (view_y > 256 - zoom_cells) view_y = 256 - zoom_cells;
    zoom_recentre();
}

void zoom_level_down() {
    if (zoom_level == 0) return;
    zoom_erase();
    --zoom_level;
    zoom_cells = zoom_table[zoom_level].cells;
    cell_px = zoom_table[zoom_level].cell_px;
    zoom_recentre();
}

void cell_grow() {
    if (cell_px == zoom_table[zoom_level].cell_px) return;
    zoom_erase();
    ++cell_px;
    zoom_recentre();
}

void cell_shrink() {
    if (cell_px == 5) return;
    zoom_erase();
    --cell_px;
    zoom_recentre();
}

// The last steps of every view move: repaint, frame up again, cursor back.
static void view_moved() {
    zoom_redraw();
    view_frame_show();
    cursor_show();
}

void view_jump() {
    // 1. The view frame comes down, and the cursor with it.
    view_frame_hide();
    // 2. Negative when the step exceeds the cells; C++ division truncates toward zero as wanted.
    const int h = (zoom_cells - snap_step) / 2;
    // 3. The view on the snap grid, centred on the pressed pixel.
    int vx = snap_step * ((mouse_x - page_x - h) / snap_step);
    int vy = snap_step * ((mouse_y - page_y - h) / snap_step);
    // 4. Lower clamp first, upper clamp last: an upper-clamped value may be off the snap grid.
    if (vx < 0) vx = 0;
    if (vy < 0) vy = 0;
    if (vx > 256 - zoom_cells) vx = 256 - zoom_cells;
    if (vy > 256 - zoom_cells) vy = 256 - zoom_cells;
    // 5. The new view shown.
    view_x = vx;
    view_y = vy;
    view_moved();
}

// One snap step towards 0, then down onto the snap grid.
static int16_t step_back(int16_t v) {
    int v2 = v - snap_step;
    if (v2 < 0) v2 = 0;
    return snap_step * (v2 / snap_step);
}

// One snap step towards the far edge, capped there, then down onto the snap grid (after the cap,
// so the keys may stop short of the edge).
static int16_t step_on(int16_t v) {
    int v2 = v + snap_step;
    if (v2 > 256 - zoom_cells) v2 = 256 - zoom_cells;
    return snap_step * (v2 / snap_step);
}

// An arrow key's move of view_x or view_y (`v`): back towards 0 or on towards the far edge, and
// nothing at all when the view is at that edge already.
static void view_step(int16_t& v, bool on) {
    if (v == (on ? 256 - zoom_cells : 0)) return;
    view_frame_hide();
    v = on ? step_on(v) : step_back(v);
    view_moved();
}

void view_up() { view_step(view_y, false); }
void view_down() { view_step(view_y, true); }
void view_left() { view_step(view_x, false); }
void view_right() { view_step(view_x, true); }

// The view frame lies one pixel outside the shown square of the page, in the gap between the
// page and its outline when the square touches a page edge.
static int16_t frame_x1() { return page_x + view_x - 1; }
static int16_t frame_y1() { return page_y + view_y - 1; }
static int16_t frame_x2() { return page_x + view_x + zoom_cells; }
static int16_t frame_y2() { return page_y + view_y + zoom_cells; }

bool view_frame_up;

void view_frame_show() {
    pairing_up(view_frame_up, "view frame");
    ants_show(frame_x1(), frame_y1(), frame_x2(), frame_y2());
}

void view_frame_hide() {
    pairing_down(view_frame_up, "view frame");
    cursor_hide();
    ants_restore(frame_x1(), frame_y1(), frame_x2(), frame_y2());
}

void zoom_reset() { view_frame_up = false; }
static const StartValues zoom_start_values(zoom_reset);
