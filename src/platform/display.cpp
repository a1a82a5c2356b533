/*
 * Draws into one linear array of colour indices, and nothing shows until wait_retrace has the host
 * present it. Lines and fills take the colour last given to set_color, while the Block functions
 * carry pixels out of the array and back. Most of the drawing tests its outermost offsets or its
 * rectangle once for a fast path, and otherwise clips by linear offset, so a run past a row's end
 * goes on in the next row. The mode functions record the current mode and open or close the host's
 * display to match.
 */
#include "platform/display.h"

#include <cstring>
#include <vector>

#include "platform/frame.h"
#include "platform/host.h"
#include "platform/start_values.h"

uint8_t surface[SURFACE_W * SURFACE_H];
uint8_t color_table[768];
const uint8_t* (*frame_layer)() = nullptr;   // set by the application, as between_frames is
const uint8_t* (*table_layer)() = nullptr;
int adapter_number;

static uint8_t current_color;
static int current_mode;

static constexpr long SURFACE_BYTES = (long)SURFACE_W * SURFACE_H;

static inline long offset_of(int x, int y) { return (long)y * SURFACE_W + x; }
static inline bool in_surface(long at) { return at >= 0 && at < SURFACE_BYTES; }

// Put together byte by byte, so neither the Block's alignment nor the machine's byte order
// matters: bytes 0x80, 0x02 give 640.
int block_width(const uint8_t* block) { return block[0] | (block[1] << 8); }
int block_height(const uint8_t* block) { return block[2] | (block[3] << 8); }

// Writes n bytes of colour from linear offset `at`, dropping whatever falls outside the surface.
static void fill_run(long at, long n, uint8_t colour) {
    // The end is taken before the start is clamped, so pixels cut off in front shorten the run: at
    // -3 with n 10 writes offsets 0..6.
    long end = at + n;
    if (at < 0) at = 0;
    if (end > SURFACE_BYTES) end = SURFACE_BYTES;
    if (end > at) std::memset(surface + at, colour, end - at);
}

void hline(int16_t x, int16_t y, int n) {
    // At x 1020 a run of 10 puts four pixels in this row and six in columns 0..5 of the next.
    if (n > 0) fill_run(offset_of(x, y), n, current_color);
}

void vline(int16_t x, int16_t y, int n) {
    if (n <= 0) return;
    long at = offset_of(x, y), last = at + (long)(n - 1) * SURFACE_W;
    // Offsets grow down the column, so the first and last being inside proves the rest are.
    if (at >= 0 && last < SURFACE_BYTES) {
        for (uint8_t* p = surface + at; n > 0; n--, p += SURFACE_W) *p = current_color;
        return;
    }
    for (int i = 0; i < n; i++, at += SURFACE_W)
        if (in_surface(at)) surface[at] = current_color;
}

void vlines(int16_t x, int spacing, int count, int16_t y, int n) {
    if (count <= 0 || n <= 0) return;
    long first = offset_of(x, y), last = offset_of(x + (count - 1) * spacing, y + n - 1);
    // With spacing of 0 or more, first and last are the lowest and highest offsets of the whole
    // grid. A negative spacing breaks that, so it goes line by line through vline, which checks
    // each one.
    if (spacing < 0 || first < 0 || last >= SURFACE_BYTES) {
        for (int k = 0; k < count; k++) vline(x + k * spacing, y, n);
        return;
    }
    uint8_t* row = surface + first;
    for (int r = 0; r < n; r++, row += SURFACE_W)
        for (int k = 0; k < count; k++) row[k * spacing] = current_color;
}

// A run of w bytes. Short runs, as in the cells of the zoom window, are written with two
// overlapping fixed-size stores instead of a call to memset.
static inline void fill_row(uint8_t* p, int w, uint8_t colour) {
    if (w >= 16) {
        std::memset(p, colour, w);
    } else if (w >= 8) {
        // The multiplication repeats the colour in all eight bytes. For w 11 the stores cover
        // bytes 0..7 and 3..10, so none falls past the run.
        uint64_t v = 0x0101010101010101ull * colour;
        std::memcpy(p, &v, 8);
        std::memcpy(p + w - 8, &v, 8);
    } else if (w >= 4) {
        uint32_t v = 0x01010101u * colour;
        std::memcpy(p, &v, 4);
        std::memcpy(p + w - 4, &v, 4);
    } else {
        for (int i = 0; i < w; i++) p[i] = colour;
    }
}

void fill_block(int16_t left, int16_t top, int w, int h) {
    if (w <= 0 || h <= 0) return;
    long first = offset_of(left, top), last = offset_of(left + w - 1, top + h - 1);
    // A block that leaves the array at either end is clipped row by row, keeping the part inside.
    if (first < 0 || last >= SURFACE_BYTES) {
        for (int r = 0; r < h; r++) fill_run(offset_of(left, top + r), w, current_color);
        return;
    }
    uint8_t* p = surface + first;
    for (int r = 0; r < h; r++, p += SURFACE_W) fill_row(p, w, current_color);
}

void set_color(uint8_t colour) { current_color = colour; }
uint8_t get_color() { return current_color; }

// Moves w bytes between places that do not overlap. Short rows, as in the map's cells and the
// ants' strips, go as fixed-size moves instead of a call to memcpy.
static inline void copy_line(uint8_t* to, const uint8_t* from, int w) {
    if (w >= 64) {
        std::memcpy(to, from, w);
    } else if (w >= 16) {
        // The tail is one more 16-byte move ending exactly at w, over bytes already copied: w 37
        // moves 0..15, 16..31 and then 21..36.
        int k = 0;
        for (; k + 16 <= w; k += 16) std::memcpy(to + k, from + k, 16);
        if (k < w) std::memcpy(to + w - 16, from + w - 16, 16);
    } else if (w >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + w - 8, from + w - 8, 8);
    } else if (w >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + w - 4, from + w - 4, 4);
    } else {
        for (int i = 0; i < w; i++) to[i] = from[i];
    }
}

bool surface_holds(int x, int y, int w, int h) {
    // Stricter than in_surface: x 1020 with w 10 fails here even where its offsets are inside the
    // array.
    return x >= 0 && w >= 0 && x + w <= SURFACE_W && y >= 0 && h >= 0 && y + h <= SURFACE_H;
}

void get_block(int16_t x, int16_t y, int w, int h, uint8_t* block) {
    // The size goes in before the empty check, so even an empty Block has a header. The caller
    // provides block_bytes(w, h) bytes.
    block[0] = w & 0xFF; block[1] = (w >> 8) & 0xFF;
    block[2] = h & 0xFF; block[3] = (h >> 8) & 0xFF;
    if (w <= 0 || h <= 0) return;
    uint8_t* dst = block + 4;
    if (surface_holds(x, y, w, h)) {
        const uint8_t* src = surface + offset_of(x, y);
        for (int r = 0; r < h; r++, dst += w, src += SURFACE_W) copy_line(dst, src, w);
        return;
    }
    for (int r = 0; r < h; r++, dst += w) {
        long at = offset_of(x, y + r);
        for (int c = 0; c < w; c++) dst[c] = in_surface(at + c) ? surface[at + c] : 0;
    }
}

void put_block(int16_t x, int16_t y, const uint8_t* block) {
    int w = block_width(block), h = block_height(block);
    const uint8_t* src = block + 4;
    // The header's sizes are read as unsigned 16-bit values, so zero is the only empty case.
    if (w == 0 || h == 0) return;
    if (surface_holds(x, y, w, h)) {
        uint8_t* dst = surface + offset_of(x, y);
        for (int r = 0; r < h; r++, src += w, dst += SURFACE_W) copy_line(dst, src, w);
        return;
    }
    for (int r = 0; r < h; r++, src += w) {
        long at = offset_of(x, y + r);
        for (int c = 0; c < w; c++)
            if (in_surface(at + c)) surface[at + c] = src[c];
    }
}

void copy_rect(int16_t from_x, int16_t from_y, int w, int h, int16_t to_x, int16_t to_y) {
    if (w <= 0 || h <= 0) return;
    // copy_line needs separate source and destination, so one side must end before the other
    // begins in x or in y. A 10-wide rectangle moved 2 columns right overlaps itself and takes the
    // Block path, which reads the whole source before writing.
    const bool apart = from_x + w <= to_x || to_x + w <= from_x || from_y + h <= to_y || to_y + h <= from_y;
    if (apart && surface_holds(from_x, from_y, w, h) && surface_holds(to_x, to_y, w, h)) {
        const uint8_t* src = surface + offset_of(from_x, from_y);
        uint8_t* dst = surface + offset_of(to_x, to_y);
        for (int r = 0; r < h; r++, src += SURFACE_W, dst += SURFACE_W) copy_line(dst, src, w);
        return;
    }
    // Overlapping, or reaching past the surface: through a Block after all.
    std::vector<uint8_t> block(block_bytes(w, h));
    get_block(from_x, from_y, w, h, block.data());
    put_block(to_x, to_y, block.data());
}

// Index 0 in the Block is transparent and leaves the surface as it was.
void put_block_masked(int16_t x, int16_t y, const uint8_t* block) {
    int w = block_width(block), h = block_height(block);
    const uint8_t* src = block + 4;
    for (int r = 0; r < h; r++, src += w) {
        long at = offset_of(x, y + r);
        for (int c = 0; c < w; c++)
            if (src[c] != 0 && in_surface(at + c)) surface[at + c] = src[c];
    }
}

void put_block_zoom(int16_t x, int16_t y, const uint8_t* block, int factor) {
    int w = block_width(block), h = block_height(block);
    const uint8_t* src = block + 4;
    for (int r = 0; r < h; r++, src += w)
        for (int k = 0; k < factor; k++) {
            // Each source row is drawn factor times and each pixel as a run of factor, so a 2x2
            // Block at factor 3 covers 6x6. A factor of 0 draws nothing.
            long at = offset_of(x, y + r * factor + k);
            for (int c = 0; c < w; c++) fill_run(at + (long)c * factor, factor, src[c]);
        }
}

void set_dac(int first, int last, const uint8_t* table) {
    if (first < 0) first = 0;
    if (last > 255) last = 255;
    // The table is indexed by entry number, not from first, so callers pass a full table even for
    // a partial range. Masking keeps six bits: 64 becomes 0.
    for (int e = first; e <= last; e++)
        for (int k = 0; k < 3; k++) color_table[e * 3 + k] = table[e * 3 + k] & 63;
}

// The host shows the surface and gathers input, paced to the display; the frame boundary follows.
void wait_retrace() {
    host->present();
    frame_boundary();
}

int mode_get() { return current_mode; }
bool svga_check() { return !host_fail.vesa; }

void svga_enter() {
    // The mode changes only once the display has opened, so after a failure a later call tries
    // again.
    if (current_mode != MODE_SVGA && host->open_display()) current_mode = MODE_SVGA;
}

bool row_width_set(int width) { return width == SURFACE_W && !host_fail.rowwidth; }

// Only one kind of display exists here, so the adapter number stays 0.
void adapter_detect() { adapter_number = 0; }

// The whole surface row is addressable but only its first 640 columns are shown; there is no panning.
void display_start(int, int) {}

void mode_set(int mode) {
    if (mode == current_mode) return;
    // Past the equality test, a current MODE_SVGA means it is being left, so the display closes
    // before the new mode is recorded.
    if (current_mode == MODE_SVGA) host->close_display();
    current_mode = mode;
    if (mode == MODE_SVGA) host->open_display();
}

void display_reset() {
    zero_fill(surface, sizeof surface);
    std::memset(color_table, 0, sizeof color_table);
    adapter_number = 0;
    current_color = 0;
    // Set directly rather than through mode_set, so a reset makes no call to the host.
    current_mode = MODE_TEXT;
}
static const StartValues display_start_values(display_reset);
