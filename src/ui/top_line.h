// The status line on the top row: cursor position, the page pixel under the cursor, the drawing
// colour and the free memory (the bad cells' count while the bank overlay is on).
#pragma once
#include <cstdint>

// The page pixel shown: under the cursor on the page or in the zoom window, else the view's corner.
extern int16_t cursor_page_x, cursor_page_y;

void status_update();
void status_reset();
