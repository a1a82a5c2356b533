// The pattern map (doc/pattern_map.h) on the screen: the map window, the map screen and its
// cursor carrying the held pattern.
#pragma once
#include <cstdint>

#include "doc/pattern_map.h"
#include "ui/cursor.h"     // the map cursor and the pattern it carries
#include "ui/geometry.h"   // map_cell and the map window's place

extern uint16_t pattern_table[32][32];
extern uint8_t pattern_table_ready;
extern int16_t edix, ediy;
extern uint8_t empty_image[4 + 256];
extern int16_t map_cursor_col, map_cursor_row;

// Screen position of the top-left pixel of the page square that a cell value names; numbers of
// 256 and above wrap around to the page's cells again.
int16_t pattern_page_x(uint16_t value);
int16_t pattern_page_y(uint16_t value);
// A 16 x 16 Block's pixels mirrored as a cell value's flip bits say: left-right for bit 13,
// up-down for bit 14.
void pattern_image_flip(uint8_t* block, uint16_t value);
// The 16 x 16 picture of a (non-empty) cell value with attributes `attrs` into `block`: the
// page's pattern, flipped as the value says, recoloured by the override, and marked when it has
// priority and `priority_mark` asks for it.
void pattern_image(uint16_t value, uint8_t attrs, bool priority_mark, uint8_t* block);
// Draws that picture at screen (x, y); the mark shows while the priority view is on.
void pattern_draw(uint16_t value, uint8_t attrs, int16_t x, int16_t y);
// Ctrl+P in the map editor: 1 while the map window marks the cells that have priority.
extern uint8_t priority_view;
// Whether screen point (x, y) lies in the map window.
bool in_map_window(int32_t x, int32_t y);

void map_screen();
// The heading after "FILE NAME:": the map's file name without its extension, or NONAME.
void map_heading_draw();
void map_redraw();
void map_scroll_up();
void map_scroll_down();
void map_scroll_left();
void map_scroll_right();
void map_scroll_clamp();
// The scrolls by direction, in the order of the arrow buttons below the window, and the direction
// an arrow key asks for (-1 for any other key).
enum MapScroll { MAP_SCROLL_UP, MAP_SCROLL_DOWN, MAP_SCROLL_LEFT, MAP_SCROLL_RIGHT };
void map_scroll(int direction);
int map_scroll_key(uint16_t key);
void map_status();
// The held pattern's picture taken again from the page, flipped and coloured as it is held, after
// the page or the held attributes changed (a load, an undo); with the cursor hidden.
void held_image_take();
void map_poll();
void map_view_reset();
