#include "map/map_view.h"

#include <cstdio>
#include <cstring>

#include "ui/overlays.h"
#include "platform/display.h"
#include "ui/commands.h"
#include "platform/start_values.h"
#include "ui/console_view.h"
#include "ui/cursor.h"
#include "ui/colors.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/name_display.h"
#include "ui/top_line.h"

uint16_t pattern_table[32][32];
uint8_t pattern_table_ready;
int16_t edix, ediy;
uint8_t empty_image[4 + 256];
int16_t map_cursor_col, map_cursor_row;
uint8_t priority_view;

// Window columns and rows, and the largest scroll positions that keep the window on the map.
constexpr int16_t map_cols = map_win_w / map_cell;            // 20
constexpr int16_t map_rows = map_win_h / map_cell;            // 14
constexpr int16_t edix_max = MAP_SIZE - map_cols;             // 492
constexpr int16_t ediy_max = MAP_SIZE - map_rows;             // 498

int16_t pattern_page_x(uint16_t value) {
    int n = value & pattern_mask;
    return page_x + (n % (256 / map_cell)) * map_cell;
}

int16_t pattern_page_y(uint16_t value) {
    int n = value & pattern_mask;
    return page_y + ((n / (256 / map_cell)) % (256 / map_cell)) * map_cell;
}

void pattern_image_flip(uint8_t* block, uint16_t value) {
    uint8_t* px = block + 4;
    uint8_t copy[map_cell * map_cell];
    std::memcpy(copy, px, sizeof copy);
    const int h = (value & MAP_FLIP_H) ? map_cell - 1 : 0, v = (value & MAP_FLIP_V) ? map_cell - 1 : 0;
    for (int r = 0; r < map_cell; r++)
        for (int c = 0; c < map_cell; c++) px[r * map_cell + c] = copy[(r ^ v) * map_cell + (c ^ h)];
}

// The priority mark: a frame of yellow just inside the cell's own grid lines.
static void priority_mark_draw(uint8_t* block) {
    uint8_t* px = block + 4;
    for (int i = 0; i < map_cell - 1; i++) {
        px[i] = px[(map_cell - 2) * map_cell + i] = UI_YELLOW;
        px[i * map_cell] = px[i * map_cell + map_cell - 2] = UI_YELLOW;
    }
}

void pattern_image(uint16_t value, uint8_t attrs, bool priority_mark, uint8_t* block) {
    get_block(pattern_page_x(value), pattern_page_y(value), map_cell, map_cell, block);
    pattern_image_flip(block, value);
    attr_recolour(attrs, block + 4, map_cell * map_cell);
    if (priority_mark && (attrs & ATTR_PRIORITY)) priority_mark_draw(block);
}

void pattern_draw(uint16_t value, uint8_t attrs, int16_t x, int16_t y) {
    const bool marked = priority_view && (attrs & ATTR_PRIORITY);
    if (!(value & (MAP_FLIP_H | MAP_FLIP_V)) && !(attrs & ATTR_OVERRIDE) && !marked) {
        copy_rect(pattern_page_x(value), pattern_page_y(value), map_cell, map_cell, x, y);
        return;
    }
    static uint8_t cell_image[4 + map_cell * map_cell];
    pattern_image(value, attrs, priority_view, cell_image);
    put_block(x, y, cell_image);
}

bool in_map_window(int32_t x, int32_t y) { return inside(MAP_WINDOW, x, y); }

static void print_number(const char* format, int value, int16_t x, int16_t y) {
    char text[24];
    std::snprintf(text, sizeof text, format, value);
    print_at(text, x, y);
}

void map_screen() {
    // 1. The page's numbering, built on first use.
    if (pattern_table_ready == 0) {
        for (int c = 0; c < 16; c++)
            for (int r = 0; r < 16; r++) pattern_table[c][r] = r * 16 + c;
        pattern_table_ready = 1;
    }
    // 2. The frame lies one pixel outside the window on all four sides.
    set_color(UI_DARK_GREEN);
    frame_rect(map_win_x - 1, map_win_y - 1, map_win_x + map_win_w, map_win_y + map_win_h);
    // 3. The window cleared to colour 0.
    set_color(0);
    fill_rect(map_win_x, map_win_y, map_win_x + map_win_w - 1, map_win_y + map_win_h - 1);
    // 4. Each cell's grid line is its own right column and bottom row.
    set_color(UI_GRID);
    for (int i = 0; i < map_cols; i++)
        draw_line(map_cell * i + map_win_x + 15, map_win_y, map_cell * i + map_win_x + 15,
                  map_win_y + map_win_h - 1);
    for (int j = 0; j < map_rows; j++)
        draw_line(map_win_x, map_cell * j + map_win_y + 15, map_win_x + map_win_w - 1,
                  map_cell * j + map_win_y + 15);
    // 5. The first cell, still empty, is the picture of every empty cell.
    get_block(map_win_x, map_win_y, map_cell, map_cell, empty_image);
    // 6. Captions. Lines 12 pixels apart overlap, so all are drawn together: every background
    // first, then the glyphs, and no caption cuts off the foot of the one above it.
    char size_x[24], size_y[24];
    std::snprintf(size_x, sizeof size_x, "MAP-SIZE X:0 - %3d", MAP_SIZE - 1);
    std::snprintf(size_y, sizeof size_y, "MAP-SIZE Y:0 - %3d", MAP_SIZE - 1);
    const TextLine captions[] = {
        {"EDIX-", 8, 312}, {"EDIY-", 8, 324}, {"FILE NAME:", 96, 20},
        {"COPY", MAP_COPY_BUTTON.x, MAP_COPY_BUTTON.y}, {"LOAD", MAP_LOAD_BUTTON.x, MAP_LOAD_BUTTON.y},
        {"SAVE", MAP_SAVE_BUTTON.x, MAP_SAVE_BUTTON.y}, {"QUIT", MAP_QUIT_BUTTON.x, MAP_QUIT_BUTTON.y},
        {size_x, 8, 284}, {size_y, 8, 296},
    };
    print_lines(captions, sizeof captions / sizeof captions[0]);
    map_heading_draw();
    // 7. The cells from the map.
    map_redraw();
}

// The map's name, or NONAME for a map of no file, padded to 8 columns as NONAME's caption was and
// cut at 15, then ".P-N"; the field is cleared first, as a shorter name follows a longer one.
constexpr int MAP_HEADING_COLUMNS = 15;

void map_heading_draw() {
    const std::string name = map_file_name();
    std::string shown = name_display(name.empty() ? "NONAME" : name.substr(0, name.rfind('.')), MAP_HEADING_COLUMNS);
    while (shown.size() > 8 && shown.back() == ' ') shown.pop_back();
    set_color(UI_BACKGROUND);
    fill_rect(MAP_HEADING);
    print_at((shown + ".P-N").c_str(), MAP_HEADING.x, MAP_HEADING.y);
}

void map_redraw() {
    // 1. Row by row; a pattern is copied from the page as it stands on the screen, mirrored as
    // its cell's flip bits say and coloured as its attributes say.
    for (int r = 0; r < map_rows; r++) {
        for (int c = 0; c < map_cols; c++) {
            uint16_t v = map_at(edix + c, ediy + r);
            int16_t x = map_win_x + map_cell * c, y = map_win_y + map_cell * r;
            if (v != 0) {
                pattern_draw(v, attrs_at(edix + c, ediy + r), x, y);
            } else {
                put_block(x, y, empty_image);
            }
        }
    }
    // 2. The two numbers overlap as their captions do.
    char x_text[8], y_text[8];
    std::snprintf(x_text, sizeof x_text, "%03d", edix);
    std::snprintf(y_text, sizeof y_text, "%03d", ediy);
    const TextLine numbers[] = {{x_text, 48, 312}, {y_text, 48, 324}};
    print_lines(numbers, 2);
}

// One cell towards `limit`, unless the scroll position is there already.
static void map_scroll_step(int16_t& v, int16_t step, int16_t limit) {
    if (v != limit) v += step;
    map_scroll_clamp();
}

void map_scroll_up() { map_scroll_step(ediy, -1, 0); }
void map_scroll_down() { map_scroll_step(ediy, 1, ediy_max); }
void map_scroll_left() { map_scroll_step(edix, -1, 0); }
void map_scroll_right() { map_scroll_step(edix, 1, edix_max); }

void map_scroll(int direction) {
    switch (direction) {
    case MAP_SCROLL_UP: map_scroll_up(); break;
    case MAP_SCROLL_DOWN: map_scroll_down(); break;
    case MAP_SCROLL_LEFT: map_scroll_left(); break;
    case MAP_SCROLL_RIGHT: map_scroll_right(); break;
    }
}

int map_scroll_key(uint16_t key) {
    const Command* c = command_for_key(key, PLACE_MAP);
    switch (c ? c->action : ACT_NOTHING) {
    case ACT_MAP_SCROLL_UP: return MAP_SCROLL_UP;
    case ACT_MAP_SCROLL_DOWN: return MAP_SCROLL_DOWN;
    case ACT_MAP_SCROLL_LEFT: return MAP_SCROLL_LEFT;
    case ACT_MAP_SCROLL_RIGHT: return MAP_SCROLL_RIGHT;
    default: return -1;
    }
}

// Redraws even when nothing moved: a press at a limit still repaints the window.
void map_scroll_clamp() {
    if (edix > edix_max) edix = edix_max;
    if (ediy > ediy_max) ediy = ediy_max;
    map_redraw();
}

void map_status() {
    // 1. The cursor's screen position.
    print_number("%03d", mouse_x, STATUS_X, TOP_LINE_Y);
    print_number("%03d", mouse_y, STATUS_Y_X, TOP_LINE_Y);
    // 2. Outside the window the cell last under the cursor is kept.
    if (in_map_window(mouse_x, mouse_y)) {
        map_cursor_col = (mouse_x - map_win_x) / map_cell;
        map_cursor_row = (mouse_y - map_win_y) / map_cell;
    }
    // 3. The map cell under the cursor.
    print_number("%03d", edix + map_cursor_col, STATUS_XX, TOP_LINE_Y);
    print_number("%03d", ediy + map_cursor_row, STATUS_YY, TOP_LINE_Y);
    // 4. The console's view keeps its budget in the memory field here too.
    if (console_view_on) memory_field_draw();
}

void held_image_take() {
    if (held_pattern == 0) return;
    pattern_image(held_pattern, held_attrs, true, held_image);
}

void map_poll() {
    // 1. The input of the pass.
    read_input();
    // 2. The map cursor follows the pointer.
    if (pointer_moved()) {
        map_cursor_hide();
        mouse_to_pointer();
        map_cursor_show();
    }
    // 3. The status numbers.
    map_status();
}

void map_view_reset() {
    std::memset(pattern_table, 0, sizeof pattern_table);
    pattern_table_ready = 0;
    edix = ediy = 0;
    map_cursor_col = map_cursor_row = 0;
    priority_view = 0;
    std::memset(empty_image, 0, sizeof empty_image);
}
static const StartValues map_view_start_values(map_view_reset);
