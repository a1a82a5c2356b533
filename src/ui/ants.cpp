/*
 * Draws a dashed rectangle over the picture, animates it and takes it down again, one frame at a
 * time. ants_show saves the four edges into strips and then draws; ants_tick redraws while
 * ants_active is set; ants_restore puts the strips back. Saving has to come before drawing, or the
 * strips would hold dashes.
 */
#include "ui/ants.h"

#include <initializer_list>

#include "platform/display.h"
#include "platform/start_values.h"

int16_t ants_active;
int16_t ants_x1, ants_y1, ants_x2, ants_y2;
int16_t ants_phase;
uint8_t ants_top[4 + 640], ants_right[4 + 640], ants_bottom[4 + 640], ants_left[4 + 640];

// A side longer than a strip holds would overrun it; such a frame is cut to 640 pixels.
static int side(int16_t from, int16_t to) {
    int n = to - from + 1;
    return n < 1 ? 1 : (n > 640 ? 640 : n);
}

// Dashes are four pixels long, counted by coordinate: at phase 0, v 0..3 gives 246 and 4..7 gives
// 250. At phase 1, v 3 already gives 250, so the dashes move towards lower coordinates.
static uint8_t dash_color(int v) { return ((v + ants_phase) & 4) ? 250 : 246; }

static void ants_edges() {
    int w = side(ants_x1, ants_x2), h = side(ants_y1, ants_y2);
    for (int i = 0; i < w; i++) put_pixel(ants_x1 + i, ants_y1, dash_color(ants_x1 + i));
    for (int i = 0; i < h; i++) put_pixel(ants_x2, ants_y1 + i, dash_color(ants_y1 + i));
    for (int i = 0; i < w; i++) put_pixel(ants_x1 + i, ants_y2, dash_color(ants_x1 + i));
    for (int i = 0; i < h; i++) put_pixel(ants_x1, ants_y1 + i, dash_color(ants_y1 + i));
}

void ants_save(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int w = side(x1, x2), h = side(y1, y2);
    get_block(x1, y1, w, 1, ants_top);
    get_block(x2, y1, 1, h, ants_right);
    get_block(x1, y2, w, 1, ants_bottom);
    get_block(x1, y1, 1, h, ants_left);
}

void ants_draw(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    ants_x1 = x1; ants_y1 = y1; ants_x2 = x2; ants_y2 = y2;
    ants_active = 1;
    ants_edges();
}

void ants_show(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    ants_save(x1, y1, x2, y2);
    ants_draw(x1, y1, x2, y2);
}

// The corners must be those the strips were saved with. A corner pixel lies in two strips, both
// saved before drawing, so the order of the puts does not matter.
void ants_restore(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    ants_active = 0;
    put_block(x1, y1, ants_top);
    put_block(x2, y1, ants_right);
    put_block(x1, y2, ants_bottom);
    put_block(x1, y1, ants_left);
}

void ants_tick() {
    // The wrap from 32767 to -32768 does not jolt the dashes: their pattern repeats every 8 steps,
    // which divides 65536.
    ants_phase = (int16_t)(uint16_t)(ants_phase + 1);
    if (ants_active) ants_edges();
}

void ants_reset() {
    ants_active = 0;
    ants_x1 = ants_y1 = ants_x2 = ants_y2 = 0;
    ants_phase = 0;
    for (uint8_t* s : {ants_top, ants_right, ants_bottom, ants_left}) {
        s[0] = 1; s[1] = 0; s[2] = 1; s[3] = 0;
    }
}
static const StartValues ants_start_values(ants_reset);
