// The software cursor: a 7x8 arrow drawn into the screen at (mouse_x, mouse_y) over the pixels it
// saves, and the magnifier, which shows the 31x31 pixels around it three times larger.
#pragma once
#include <cstdint>

extern uint8_t cursor_under[4 + 7 * 8];
extern uint8_t magnifier_block[4 + 31 * 31];
// Whether the arrow is drawn, over the pixels in cursor_under (the map editor's cursor too).
extern bool cursor_up;

// Code that draws where the cursor may be hides it first and shows it afterwards; the two alternate.
void cursor_show();
void cursor_hide();
void cursor_reset();
