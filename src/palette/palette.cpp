#include "palette/palette.h"

uint8_t palette[768];
int16_t edit_r = 0, edit_g = 0, edit_b = 0;

void palette_clear() {}
void palette_init() {}
void palette_upload() {}
void palette_to_edit(int) {}
void edit_to_palette(int) {}
void palette_reset() {
    for (auto& b : palette) b = 0;
    edit_r = edit_g = edit_b = 0;
}
