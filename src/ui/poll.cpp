// The polls every loop calls once per pass, declared with the input state they fill.
#include "ui/input.h"

#include "doc/console.h"
#include "doc/page_file.h"
#include "doc/pattern_map.h"
#include "platform/display.h"
#include "platform/services.h"
#include "ui/ants.h"
#include "ui/commands.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/top_line.h"
#include "ui/undo.h"
#include "ui/view.h"

// The arrow, and in the map editor the pattern it carries, may lie on the selector over pixels it
// saved: whichever cursor is up comes down around the redraw, so it puts back the new picture.
static void snap_selector_redraw() {
    if (map_open) map_cursor_hide();
    else cursor_hide();
    snap_selector_draw();
    if (map_open) map_cursor_show();
    else cursor_show();
}

// The window's title: the page's file name, marked with a "*" before it while there is work
// the files do not hold; while the map editor is open, the map's file after it; and the document's
// console.
static void title_update() {
    std::string title = (undo_unsaved() ? "*" : "") + file_name + file_extension;
    if (map_screen_on && !map_file.empty()) title += " - " + map_file_name();
    window_title_set(title + " - Veldine [" + consoles[console_current].label + "]");
}

void read_input() {
    wait_retrace();
    // However many ticks came, the ants move one step.
    if (tick_count >= 1) {
        ants_tick();
        tick_count = 0;
    }
    pointer_read(&pointer_x, &pointer_y, &left_button, &right_button, &middle_button);
    key_code = 0;
    key_text.clear();
    if (key_ready()) {
        int k = key_read();
        key_text = key_typed();
        if (k == 0) k = 256 + key_read();
        key_code = (uint16_t)k;
    }
    // The keys of every loop. The grid-step key types nothing either (the key left of 1,
    // whatever the layout gives there).
    if (const Command* c = command_for_key(key_code, PLACE_EVERYWHERE)) {
        switch (c->action) {
        case ACT_GRID_STEP:
            snap_step = snap_step == 1 ? 8 : snap_step == 8 ? 16 : 1;
            snap_selector_redraw();
            key_text.clear();
            break;
        case ACT_MAGNIFIER: magnifier_on = !magnifier_on; break;
        case ACT_FULL_SCREEN: full_screen_toggle(); break;
        default: break;
        }
        key_code = 0;
    }
    title_update();
}

void poll_input() {
    read_input();
    if (pointer_moved()) {
        cursor_hide();
        mouse_to_pointer();
        cursor_show();
    }
    cursor_page_x = view_x;
    cursor_page_y = view_y;
    if (in_zoom_window(mouse_x, mouse_y)) {
        cursor_page_x = (mouse_x - zoom_x) / cell_px + view_x;
        cursor_page_y = (mouse_y - zoom_y) / cell_px + view_y;
    }
    if (on_page(mouse_x, mouse_y)) {
        cursor_page_x = mouse_x - page_x;
        cursor_page_y = mouse_y - page_y;
    }
    status_update();
    file_name_note_tick();
}
