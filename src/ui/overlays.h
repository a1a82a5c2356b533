// What is drawn into the page over its pixels while the editor runs, and the one read of the page
// without it. The overlays are the cursor and the pattern the map cursor carries (ui/cursor.h),
// the marching ants (ui/ants.h) and, here, the line tool's band: the segment that follows the
// cursor, drawn by the line walk it shares with draw_line.
#pragma once
#include <cstdint>

extern uint8_t band_saved[640];
extern int16_t band_x1, band_y1, band_x2, band_y2;
extern uint8_t band_valid;
// 1 once the line tool has its anchor, until the tool ends: the band is then on the page.
extern uint8_t line_active;

// A plain line in the current colour from (x1, y1) to (x2, y2), both ends included.
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The band: a line drawn over the pixels it saves, and those pixels put back; every page pixel
// either touches is mirrored into the zoom window (a band of one pixel is not). The caller hides
// the cursor around both.
void band_draw(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void band_erase();

// The page's 256 x 256 pixels into `page`, row by row, as they are under the overlays: the
// pixels the cursor, the carried pattern, the marching ants and the band saved are put back in
// the copy, in the order they would be taken down. Committed line segments stay.
void page_read(uint8_t* page);

void overlays_reset();
