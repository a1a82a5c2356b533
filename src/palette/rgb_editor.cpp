#include "palette/rgb_editor.h"

int16_t alt_color = 0;

void rgb_panel_refresh() {}
void rgb_step() {}
void rgb_slider(int) {}
void greyscale_bank() {}
void swap_colors() {}
void rgb_editor_reset() { alt_color = 0; }
