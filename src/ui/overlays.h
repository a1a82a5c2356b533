// What is drawn into the page over its pixels while the editor runs, and the one read of the page
// without it. The overlays are the cursor and the pattern the map cursor carries (ui/cursor.h),
// the marching ants (ui/ants.h) and, here, the line tool's band: the segment that follows the
// cursor, drawn by the line walk it shares with draw_line.
#pragma once
#include <array>
#include <cstdint>

#include "doc/document.h"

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

// What page_read reads besides the page's rows of the surface: where the overlays are and the
// pixels they saved. The same rows and the same places give the same page.
struct OverlayPlaces {
    bool cursor_up;
    int32_t mouse_x, mouse_y;
    uint8_t map_open;
    uint16_t held_pattern;
    int16_t ants_active, ants_x1, ants_y1, ants_x2, ants_y2;
    uint8_t line_active, band_valid;
    int16_t band_x1, band_y1, band_x2, band_y2;
    std::array<uint8_t, 4 + 7 * 8> cursor_under;
    std::array<uint8_t, 4 + 16 * 16> held_under;
    std::array<uint8_t, 4 + 640> ants_top, ants_right, ants_bottom, ants_left;
    std::array<uint8_t, 640> band_saved;
    bool operator==(const OverlayPlaces&) const = default;
};
// A reader's memory of the page, for knowing without a read of it whether page_read would give
// what it gave when the reader last looked: the page's rows of the surface as they were then,
// and the overlays' places.
struct PageWatch {
    std::array<uint8_t, PAGE_SIZE * PAGE_SIZE> rows;
    OverlayPlaces places;
    bool looked = false;
};
// Whether the page may differ from the last time `w` looked (always the first time), and `w`
// brought up to the page as it stands. While nothing changed this costs one compare of the page's
// rows in place, with nothing copied.
bool page_watch_changed(PageWatch* w);

void overlays_reset();
