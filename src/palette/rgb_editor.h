// RGB editor, greyscale and the colour swap spot.
#pragma once
#include <cstdint>

extern int16_t alt_color;
enum RgbChannel { CHANNEL_RED = 0, CHANNEL_GREEN = 1, CHANNEL_BLUE = 2 };

void rgb_panel_refresh();
void rgb_step();
void rgb_slider(int channel);
// The grey that greyscale_bank gives an entry of components r, g, b (0..63).
uint8_t grey_level(uint8_t r, uint8_t g, uint8_t b);
void greyscale_bank();
void swap_colors();
void rgb_editor_reset();
