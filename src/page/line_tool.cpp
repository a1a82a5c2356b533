#include "page/line_tool.h"

uint8_t band_saved[640];
int16_t band_x1 = 0, band_y1 = 0, band_x2 = 0, band_y2 = 0;
uint8_t band_valid = 0;
int16_t line_x = 0, line_y = 0;
uint8_t line_in_zoom = 0, line_active = 0;
int16_t line_start_x = 0, line_start_y = 0, line_end_x = 0, line_end_y = 0, line_last_x = 0, line_last_y = 0;

void draw_line(int16_t, int16_t, int16_t, int16_t) {}
void band_draw(int16_t, int16_t, int16_t, int16_t) {}
void band_erase() {}
void line_tool() {}
void line_click() {}
void line_motion() {}
void line_segment() {}
void line_tool_reset() {
    band_x1 = band_y1 = band_x2 = band_y2 = 0; band_valid = 0; line_x = line_y = 0;
    line_in_zoom = line_active = 0;
    line_start_x = line_start_y = line_end_x = line_end_y = line_last_x = line_last_y = 0;
}
