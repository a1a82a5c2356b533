// Pattern map model, map window, the map screen and its cursor carrying the held pattern.
#pragma once
#include <cstdint>

constexpr int16_t map_cell = 16;
constexpr int16_t map_win_x = 8, map_win_y = 38;
constexpr int16_t map_win_w = 320, map_win_h = 224;
constexpr int MAP_SIZE = 512;

extern uint16_t pattern_map[MAP_SIZE * MAP_SIZE];   // cell (X, Y) at X*512 + Y
extern uint16_t pattern_table[32][32];
extern uint8_t pattern_table_ready;
extern int16_t edix, ediy;
extern uint16_t held_pattern;
extern uint8_t held_image[4 + 256], held_under[4 + 256], empty_image[4 + 256], cell_image[4 + 256];
extern int16_t map_cursor_col, map_cursor_row;

void map_screen();
void map_redraw();
void map_scroll_up();
void map_scroll_down();
void map_scroll_left();
void map_scroll_right();
void map_scroll_clamp();
void map_status();
void map_cursor_hide();
void map_cursor_show();
void map_poll();
void map_view_reset();
