#include "palette/palette.h"

#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/colors.h"

int16_t edit_r, edit_g, edit_b;

void palette_clear() {
    for (auto& b : palette) b = 0;
    palette_upload();
}

static void palette_set(uint8_t* table, int index, uint8_t r, uint8_t g, uint8_t b) {
    table[3 * index] = r;
    table[3 * index + 1] = g;
    table[3 * index + 2] = b;
}

void palette_init() {
    palette_start(palette);
    // 5. The whole table into the display.
    palette_upload();
}

void palette_start(uint8_t* table) {
    for (int i = 0; i < 768; i++) table[i] = 0;   // palette_clear's black, which 224..239 keep
    // 1. Seven ramps of 32 entries: grey, red, green, blue, yellow, cyan, magenta.
    for (int i = 0; i < 32; i++) {
        uint8_t v = static_cast<uint8_t>(2 * i);
        palette_set(table, i, v, v, v);
        palette_set(table, 32 + i, v, 0, 0);
        palette_set(table, 64 + i, 0, v, 0);
        palette_set(table, 96 + i, 0, 0, v);
        palette_set(table, 128 + i, v, v, 0);
        palette_set(table, 160 + i, 0, v, v);
        palette_set(table, 192 + i, v, 0, v);
    }
    // 2. Entry 0 is a dark green, so the grey ramp proper starts at entry 1.
    palette_set(table, 0, 8, 14, 8);
    // 3. Entries 224..239 keep the black that palette_clear left.
    // 4. The UI colours.
    for (int k = 0; k < 16; k++) palette_set(table, 240 + k, ui_colors[k][0], ui_colors[k][1], ui_colors[k][2]);
}

// All 256 entries go every time; nothing tracks which of them changed.
void palette_upload() {
    wait_retrace();
    set_dac(0, 255, palette);
}

void palette_to_edit(int index) {
    edit_r = palette[3 * index] >> 1;
    edit_g = palette[3 * index + 1] >> 1;
    edit_b = palette[3 * index + 2] >> 1;
}

void edit_to_palette(int index) {
    palette[3 * index] = static_cast<uint8_t>(edit_r * 2);
    palette[3 * index + 1] = static_cast<uint8_t>(edit_g * 2);
    palette[3 * index + 2] = static_cast<uint8_t>(edit_b * 2);
    palette_upload();
}

void palette_reset() {
    edit_r = edit_g = edit_b = 0;
}
static const StartValues palette_start_values(palette_reset);
