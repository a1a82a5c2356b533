#include "map/map_editor.h"

#include <algorithm>

#include "files/browser.h"
#include "files/export_dialog.h"
#include "files/save_dialog.h"
#include "map/map_copy.h"
#include "map/map_files.h"
#include "map/map_view.h"
#include "page/zoom.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "ui/commands.h"
#include "platform/services.h"
#include "ui/console_view.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/line_walk.h"
#include "ui/top_line.h"
#include "ui/undo.h"

// Screen square of the window cell under the cursor; only meaningful inside the map window.
static int16_t cell_screen_x() { return map_win_x + map_cell * ((mouse_x - map_win_x) / map_cell); }
static int16_t cell_screen_y() { return map_win_y + map_cell * ((mouse_y - map_win_y) / map_cell); }
// The map cell under the cursor.
static int cursor_cell_x() { return edix + (mouse_x - map_win_x) / map_cell; }
static int cursor_cell_y() { return ediy + (mouse_y - map_win_y) / map_cell; }
static uint16_t& cell_under_cursor() { return map_at(cursor_cell_x(), cursor_cell_y()); }
static uint8_t& attrs_under_cursor() { return attrs_at(cursor_cell_x(), cursor_cell_y()); }

// LOAD's file: the cells, and the tiles when the map's tileset is the page's kind, shown at once
// beside the dialog. A note on what was loaded keeps the dialog open, so it can be read.
static const char* map_file_load(const char* name) {
    const char* note = nullptr;
    std::string passed_over;
    cursor_hide();
    const char* refused = map_load(name, &note, &passed_over);
    if (!refused) {
        undo_files_match();
        map_redraw();
        rgb_panel_refresh();
        file_name_show();
        // The layers left out are named on the top line for a while, in the file name's place.
        if (!passed_over.empty()) file_name_note(layers_note(passed_over));
    }
    cursor_show();
    return refused ? refused : note;
}

// A file dialog in the file browser's place, over the main screen: LOAD's, SAVE's, which opens
// with the picture's name and ".TMX", or the export's (Ctrl+E), which takes the map along. It runs
// with the plain arrow: the map cursor and the pattern it carries come down first and go up again
// afterwards, so the map screen comes back as it was, and map_open is 0 meanwhile, as the cursor
// up is not the map's.
enum MapDialog { MAP_DIALOG_LOAD, MAP_DIALOG_SAVE, MAP_DIALOG_EXPORT };
static void map_file_dialog(int which) {
    map_cursor_hide();
    map_open = 0;
    cursor_show();
    // SAVE offers the map's own file, or the picture's name for a map that has none.
    const std::string offered = map_file.empty() ? file_name + ".TMX" : map_file_name();
    SaveDialogHooks save_hooks;
    save_hooks.write = map_save;
    save_hooks.changed = map_files_changed;
    if (which == MAP_DIALOG_SAVE && save_dialog(DIALOG_MAP_SAVE, offered, nullptr, save_hooks))
        undo_files_match();
    else if (which == MAP_DIALOG_EXPORT) export_dialog(true);
    else if (which == MAP_DIALOG_LOAD) file_dialog(DIALOG_MAP_LOAD, map_file_load);
    cursor_hide();
    map_open = 1;
    map_heading_draw();
    map_cursor_show();
}

// The cursor in a region of the press table.
static bool in_region(const ScreenRect& r) { return inside(r, mouse_x, mouse_y); }

// The map cell the held place stroke placed last, while the stroke goes on.
static bool map_stroke_on;
static int16_t map_stroke_x, map_stroke_y;

// Placing writes the held pattern with its attributes; with Shift held only the attributes go,
// and only into a cell that holds a pattern.
static void place_cell(int16_t x, int16_t y) {
    if (shift_held()) {
        if (map_at(x, y) == 0) return;
    } else {
        map_at(x, y) = held_pattern;
    }
    attrs_at(x, y) = held_attrs;
    map_columns_changed(x, x);
    pattern_draw(map_at(x, y), held_attrs, map_win_x + map_cell * (x - edix), map_win_y + map_cell * (y - ediy));
}

// The left press, by the first region that holds the cursor. Returns true when it was QUIT.
static bool map_left_press() {
    left_held = 1;
    const bool placing = in_map_window(mouse_x, mouse_y) && held_pattern != 0;
    if (!placing) map_stroke_on = false;
    if (in_map_window(mouse_x, mouse_y)) {
        // 1. Place. Clearing the latch makes a held button paint every cell it passes; each cell
        // is joined to the one before by the line walk in map cells, so a fast drag leaves no gap
        // (the window shows a rectangle of cells: a line between two of them stays in it).
        if (held_pattern == 0) return false;
        const int16_t x = int16_t(edix + (mouse_x - map_win_x) / map_cell), y = int16_t(ediy + (mouse_y - map_win_y) / map_cell);
        map_cursor_hide();
        if (map_stroke_on)
            line_walk(map_stroke_x, map_stroke_y, x, y, [](int16_t cx, int16_t cy, int32_t k, bool) {
                if (k > 0) place_cell(cx, cy);
            });
        else
            place_cell(x, y);
        map_cursor_show();
        map_stroke_on = true;
        map_stroke_x = x;
        map_stroke_y = y;
        left_held = 0;
    } else if (in_region(MAP_COPY_BUTTON)) {
        // 2. COPY: the map block copy.
        map_copy();
    } else if (in_region(MAP_LOAD_BUTTON)) {
        // 3. LOAD: a map from a file.
        map_file_dialog(MAP_DIALOG_LOAD);
    } else if (in_region(MAP_SAVE_BUTTON)) {
        // 4. SAVE: the map into a file.
        map_file_dialog(MAP_DIALOG_SAVE);
    } else if (in_region(MAP_QUIT_BUTTON)) {
        // 5. QUIT: back to the editor.
        return true;
    } else if (on_page(mouse_x, mouse_y)) {
        // 6. Pick from the page; the top-left pattern is number 0, so nothing is then held.
        int c = (mouse_x - page_x) / map_cell, r = (mouse_y - page_y) / map_cell;
        map_cursor_hide();
        get_block(page_x + map_cell * c, page_y + map_cell * r, map_cell, map_cell, held_image);
        held_pattern = pattern_table[c][r];
        held_attrs = 0;
        map_cursor_show();
    } else if (in_region(MAP_ARROWS)) {
        // 7. The cursor lies outside the window and away from the scroll numbers, so it stays
        // up; the cleared latch repeats the scroll while the button is held.
        map_scroll((mouse_x - MAP_ARROWS.x) / 16);
        left_held = 0;
    }
    return false;
}

// The right press picks the pattern of a map cell; an empty cell only costs a short wait.
static void map_right_press() {
    map_stroke_on = false;   // a pattern picked in the middle of a stroke starts a new one
    right_held = 1;
    if (!in_map_window(mouse_x, mouse_y)) return;
    uint16_t v = cell_under_cursor();
    if (v == 0) {
        delay_ms(20);
        return;
    }
    map_cursor_hide();
    held_pattern = v;
    held_attrs = attrs_under_cursor();
    held_image_take();
    map_cursor_show();
}

// H and V (either case): the carried pattern mirrored left-right or up-down, its picture too; the
// cells it is placed in then carry the flip in their values.
static void held_flip(uint16_t flip) {
    if (held_pattern == 0) return;
    map_cursor_hide();
    held_pattern ^= flip;
    held_image_take();
    map_cursor_show();
}

// [ { and ] } step the carried pattern's override through none, bank 0, ..., bank 14 and none
// again; P (either case) switches its priority.
static void held_attrs_set(uint8_t attrs) {
    if (held_pattern == 0) return;
    map_cursor_hide();
    held_attrs = attrs;
    held_image_take();
    map_cursor_show();
}
static void held_override_step(int step) {
    const int states = ATTR_BANKS + 1;
    held_attrs_set(uint8_t((held_attrs & ~ATTR_OVERRIDE) | ((held_attrs & ATTR_OVERRIDE) + step + states) % states));
}

static void priority_view_switch() {
    priority_view ^= 1;
    map_cursor_hide();
    map_redraw();
    map_cursor_show();
}

static void map_erase() {
    if (!in_map_window(mouse_x, mouse_y)) return;
    cell_under_cursor() = 0;
    attrs_under_cursor() = 0;
    map_columns_changed(cursor_cell_x(), cursor_cell_x());
    map_cursor_hide();
    put_block(cell_screen_x(), cell_screen_y(), empty_image);
    map_cursor_show();
}

// The map window shows the step's cells, and the patterns of a page step, as does the cursor.
void map_undo_key(bool redo) {
    if (!undo_ready(redo)) return;
    map_cursor_hide();
    undo_apply(redo);
    rgb_panel_refresh();
    held_image_take();
    map_redraw();
    map_cursor_show();
}

// Ctrl+N: every cell empty, one undo step; the map keeps its name and the pattern held stays.
static void map_clear() {
    std::fill(pattern_map, pattern_map + MAP_SIZE * MAP_SIZE, 0);
    std::fill(cell_attrs, cell_attrs + MAP_SIZE * MAP_SIZE, 0);
    map_all_changed();
    map_cursor_hide();
    map_redraw();
    map_cursor_show();
    undo_checkpoint();
}

// Runs one action of the map editor's key rows; the loop itself leaves on ACT_MAP_LEAVE and keeps
// an erasure's step.
static void map_key(CommandAction action) {
    switch (action) {
    case ACT_MAP_SCROLL_UP:
    case ACT_MAP_SCROLL_DOWN:
    case ACT_MAP_SCROLL_LEFT:
    case ACT_MAP_SCROLL_RIGHT:
        map_cursor_hide();
        map_scroll(map_scroll_key(key_code));
        map_cursor_show();
        break;
    case ACT_MAP_ERASE: map_erase(); break;
    case ACT_MAP_UNDO: map_undo_key(false); break;
    case ACT_MAP_REDO: map_undo_key(true); break;
    case ACT_MAP_EXPORT: map_file_dialog(MAP_DIALOG_EXPORT); break;
    case ACT_MAP_FLIP_H: held_flip(MAP_FLIP_H); break;
    case ACT_MAP_FLIP_V: held_flip(MAP_FLIP_V); break;
    case ACT_MAP_OVERRIDE_BACK: held_override_step(-1); break;
    case ACT_MAP_OVERRIDE_ON: held_override_step(1); break;
    case ACT_MAP_PRIORITY: held_attrs_set(held_attrs ^ ATTR_PRIORITY); break;
    case ACT_MAP_PRIORITY_VIEW: priority_view_switch(); break;
    case ACT_MAP_CLEAR: map_clear(); break;
    case ACT_CONSOLE_VIEW:
        console_view_toggle();
        memory_field_draw();   // the field the view leaves comes back at once
        break;
    default: break;
    }
}

// Space held down comes as a stream of key repeats. The cells one stream erases are one step,
// which ends with any other input or a pause longer than a key's repeat delay.
constexpr int ERASE_PAUSE_PASSES = 45;   // 0.75 s

void map_editor() {
    // Opening.
    zoom_erase();
    held_pattern = 0;
    held_attrs = 0;
    map_stroke_on = false;
    map_screen();
    cursor_show();
    map_open = 1;
    map_screen_on = 1;
    map_status();

    // A press's step ends when the button is up: a place stroke is one step.
    bool pressed = false, erasing = false;
    int quiet = 0;
    for (;;) {
        // 1. Poll; an erasure with Space becomes its step once a pass brings another key, a press or a pause.
        map_poll();
        if (erasing && key_code != KEY_SPACE &&
            (key_code != 0 || left_button == 1 || right_button == 1 || ++quiet > ERASE_PAUSE_PASSES)) {
            undo_checkpoint();
            erasing = false;
        }
        if (left_button == 1 && left_held == 0) {
            // 2. A fresh left press, by region.
            pressed = true;
            if (map_left_press()) break;
        } else if (right_button == 1 && right_held == 0) {
            // 3. A fresh right press.
            map_right_press();
        } else {
            // 4. A pass that handled a press ignores its key.
            if (left_button == 0) {
                left_held = 0;
                map_stroke_on = false;
            }
            if (right_button == 0) right_held = 0;
            if (pressed && left_button == 0) {
                undo_checkpoint();
                pressed = false;
            }
            const Command* k = command_for_key(key_code, PLACE_MAP);
            if (k && k->action == ACT_MAP_LEAVE) break;
            if (!k) continue;
            if (k->action == ACT_MAP_ERASE) {
                erasing = true;
                quiet = 0;
            }
            map_key(k->action);
        }
    }

    // Leaving: the whole map screen goes and the zoom window comes back at its own geometry.
    undo_checkpoint();   // what the editor changed is a step before it closes
    map_cursor_hide();
    map_open = 0;
    map_screen_on = 0;
    set_color(UI_BACKGROUND);
    fill_rect(MAP_SCREEN);
    zoom_recentre();
    key_code = 0;
}
