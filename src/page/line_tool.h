// The line tool with its rubber band, and the line walk shared with the map screen.
#pragma once
#include <cstdint>

extern uint8_t band_saved[640];
extern int16_t band_x1, band_y1, band_x2, band_y2;
extern uint8_t band_valid;
extern int16_t line_x, line_y;
extern uint8_t line_in_zoom, line_active;
extern int16_t line_start_x, line_start_y, line_end_x, line_end_y, line_last_x, line_last_y;

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void band_draw(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void band_erase();
// While the tool runs, its band (the segment that follows the cursor, or the anchor's pixel) is
// drawn into the page: this puts the pixels under it back into `page`, a copy of the page's
// 256 x 256 pixels row by row, as the tool's end would leave them. Committed segments stay.
void band_lift(uint8_t* page);
void line_tool();
void line_click();
void line_motion();
void line_segment();
void line_tool_reset();
