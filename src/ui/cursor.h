// The software cursor: a 7x8 arrow drawn into the screen at (mouse_x, mouse_y) over the pixels it
// saves, and the magnifier, which shows the 31x31 pixels around it three times larger.
#pragma once
#include <cstdint>

#include "ui/pairing.h"

extern uint8_t cursor_under[4 + 7 * 8];
extern uint8_t magnifier_block[4 + 31 * 31];
// Whether the arrow is drawn, over the pixels in cursor_under (the map editor's cursor too).
extern bool cursor_up;

// The map editor's cursor: the arrow carrying the held pattern, a cell value of the pattern map
// (0: nothing held), whose 16 x 16 picture held_image is drawn beneath the arrow at
// (mouse_x - 4, mouse_y - 4) over the pixels it saves in held_under.
extern uint16_t held_pattern;
// The attributes the held pattern carries into the cells it is placed in (doc/pattern_map.h's
// cell_attrs bits); held_image shows them.
extern uint8_t held_attrs;
extern uint8_t held_image[4 + 16 * 16], held_under[4 + 16 * 16];
// 1 while the map editor runs: the cursor on the screen is then the map cursor.
extern uint8_t map_open;
// 1 from the map editor's opening to its leaving, its file dialogs included (map_open is then 0).
extern uint8_t map_screen_on;
// Whoever changes held_pattern does so with the map cursor hidden, and shows it afterwards.
void map_cursor_hide();
void map_cursor_show();

// Code that draws where the cursor may be hides it first and shows it afterwards; the two alternate.
void cursor_show();
void cursor_hide();
void cursor_reset();

// The arrow alone, over the pixels it saves in cursor_under: the part of cursor_show and
// cursor_hide that the map cursor shares.
void arrow_draw();
void arrow_erase();

// Hides the cursor for the life of the guard: the usual hide, draw, show, for a bracket with no
// frame boundary inside (a shut-down unwinding through it would otherwise draw the arrow again).
struct CursorHidden {
    CursorHidden() { cursor_hide(); }
    ~CursorHidden() { cursor_show(); }
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;
};
