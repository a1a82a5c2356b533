#include "map/map_view.h"

uint16_t pattern_map[MAP_SIZE * MAP_SIZE];
uint16_t pattern_table[32][32];
uint8_t pattern_table_ready = 0;
int16_t edix = 0, ediy = 0;
uint16_t held_pattern = 0;
uint8_t held_image[4 + 256], held_under[4 + 256], empty_image[4 + 256], cell_image[4 + 256];
int16_t map_cursor_col = 0, map_cursor_row = 0;

void map_screen() {}
void map_redraw() {}
void map_scroll_up() {}
void map_scroll_down() {}
void map_scroll_left() {}
void map_scroll_right() {}
void map_scroll_clamp() {}
void map_status() {}
void map_cursor_hide() {}
void map_cursor_show() {}
void map_poll() {}
void map_view_reset() {
    for (auto& c : pattern_map) c = 0;
    pattern_table_ready = 0; edix = ediy = 0; held_pattern = 0; map_cursor_col = map_cursor_row = 0;
}
