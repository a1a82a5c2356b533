#include "app/main_loop.h"

#include "app/fault.h"
#include "app/layout.h"
#include "app/new_page.h"
#include "files/browser.h"
#include "files/export_dialog.h"
#include "files/save_dialog.h"
#include "map/map_editor.h"
#include "page/bad_cells.h"
#include "page/bank_check.h"
#include "page/bank_moves.h"
#include "page/bank_overlay.h"
#include "page/block_copy.h"
#include "page/line_tool.h"
#include "page/pen.h"
#include "page/transform.h"
#include "page/zoom.h"
#include "palette/panels.h"
#include "palette/rgb_editor.h"
#include "ui/selection.h"
#include "platform/display.h"
#include "ui/commands.h"
#include "ui/console_view.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/undo.h"

// Runs one action of the main loop, by the command table's code or a screen region's: the one
// place that turns an action into its procedure. The loop's end (ACT_QUIT) is the loop's own.
static void dispatch(CommandAction c) {
    switch (c) {
    case ACT_UNDO: undo_key(false); break;
    case ACT_REDO: undo_key(true); break;
    case ACT_ZOOM_LEVEL_UP: zoom_level_up(); break;
    case ACT_ZOOM_LEVEL_DOWN: zoom_level_down(); break;
    case ACT_CELL_GROW: cell_grow(); break;
    case ACT_CELL_SHRINK: cell_shrink(); break;
    case ACT_VIEW_UP: view_up(); break;
    case ACT_VIEW_DOWN: view_down(); break;
    case ACT_VIEW_LEFT: view_left(); break;
    case ACT_VIEW_RIGHT: view_right(); break;
    case ACT_VIEW_JUMP: view_jump(); break;
    case ACT_PEN_CLICK: pen_click(); break;
    case ACT_SCROLL_UP: scroll_up(); break;
    case ACT_SCROLL_DOWN: scroll_down(); break;
    case ACT_SCROLL_LEFT: scroll_left(); break;
    case ACT_SCROLL_RIGHT: scroll_right(); break;
    case ACT_MIRROR_X: mirror_x(); break;
    case ACT_MIRROR_Y: mirror_y(); break;
    case ACT_ROTATE_LEFT: rotate_left(); break;
    case ACT_ROTATE_RIGHT: rotate_right(); break;
    case ACT_BLOCK_COPY: block_copy(); break;
    case ACT_BLOCK_COPY_MASKED: block_copy_masked(); break;
    case ACT_FILL_TOGGLE: fill_toggle(); break;
    case ACT_LINE_TOOL: line_tool(); break;
    case ACT_FILE_BROWSER: file_browser(); break;
    case ACT_FILE_OPEN: file_open(); break;
    case ACT_SAVE_AS: save_as(); break;
    case ACT_SAVE: save(); break;
    case ACT_EXPORT: export_dialog(false); break;
    case ACT_MAP_EDITOR: map_editor(); break;
    case ACT_NEW_PAGE: page_new(); break;
    case ACT_BANK_CHECK: bank_check(); break;
    case ACT_BAD_CELL_NEXT: bad_cell_next(); break;
    case ACT_BAD_CELL_FIT: bad_cell_fit(); break;
    case ACT_BANK_OVERLAY: bank_overlay_toggle(); break;
    case ACT_CONSOLE_VIEW: console_view_toggle(); break;
    case ACT_BANK_SWAP:
        bank_swap(column_base / 16, draw_color / 16);
        rgb_panel_refresh();
        break;
    case ACT_BANK_MERGE: bank_merge(column_base / 16, draw_color / 16); break;
    case ACT_PALETTE_COLUMN_PICK: palette_column_pick(); break;
    case ACT_COLUMN_SCROLL_UP: palette_column_scroll(-16); break;
    case ACT_COLUMN_SCROLL_DOWN: palette_column_scroll(16); break;
    case ACT_GRID_PICK: grid_pick(); break;
    case ACT_RGB_STEP: rgb_step(); break;
    case ACT_RGB_SLIDER_RED: rgb_slider(CHANNEL_RED); break;
    case ACT_RGB_SLIDER_GREEN: rgb_slider(CHANNEL_GREEN); break;
    case ACT_RGB_SLIDER_BLUE: rgb_slider(CHANNEL_BLUE); break;
    case ACT_GREYSCALE_BANK: greyscale_bank(); break;
    case ACT_SWAP_COLORS: swap_colors(); break;
    case ACT_SNAP_SELECT: snap_select(); break;
    case ACT_TOOLBAR_CLICK: toolbar_click(); break;
    case ACT_ZOOM_BUTTONS: zoom_buttons(); break;
    default: break;   // the other loops' actions, ACT_QUIT and ACT_NOTHING
    }
}

// The name a fault in action `c` is told by: its row's in the command table, else its screen
// region's.
static const char* action_name(CommandAction c) {
    static const struct {
        CommandAction action;
        const char* name;
    } regions[] = {
        {ACT_PEN_CLICK, "pen"}, {ACT_VIEW_JUMP, "view_jump"}, {ACT_CELL_GROW, "cell_grow"},
        {ACT_CELL_SHRINK, "cell_shrink"}, {ACT_PALETTE_COLUMN_PICK, "palette_column"},
        {ACT_COLUMN_SCROLL_UP, "column_scroll_up"}, {ACT_COLUMN_SCROLL_DOWN, "column_scroll_down"},
        {ACT_GRID_PICK, "colour_grid"}, {ACT_RGB_STEP, "rgb_step"}, {ACT_RGB_SLIDER_RED, "red_slider"},
        {ACT_RGB_SLIDER_GREEN, "green_slider"}, {ACT_RGB_SLIDER_BLUE, "blue_slider"},
        {ACT_GREYSCALE_BANK, "greyscale_bank"}, {ACT_SWAP_COLORS, "swap_colours"}, {ACT_SNAP_SELECT, "snap_select"},
        {ACT_TOOLBAR_CLICK, "toolbar"}, {ACT_ZOOM_BUTTONS, "zoom_buttons"},
    };
    for (int i = 0; i < COMMAND_COUNT; i++)
        if (command_table[i].action == c) return command_table[i].name;
    for (const auto& r : regions)
        if (r.action == c) return r.name;
    return "an action";
}

// Every action runs here, so that a fault in one ends only that action (app/fault.h).
static void run(CommandAction c) {
    fault_guard(action_name(c), [c] { dispatch(c); });
}

static const CommandAction zoom_button_table[4] = {ACT_ZOOM_LEVEL_UP, ACT_ZOOM_LEVEL_DOWN, ACT_CELL_GROW, ACT_CELL_SHRINK};


void fill_toggle() {
    const CursorHidden hidden;
    if (fill_mode == 0) {
        fill_mode = 1;
        draw_icon(toolbar_button(TOOL_FILL), ICON_FILL_ON);
    } else {
        fill_mode = 0;
        draw_icon(toolbar_button(TOOL_FILL), ICON_FILL);
    }
}

void toolbar_click() {
    int row = (mouse_y - TOOLBAR.y) / 16;
    if (const Command* c = command_on_toolbar(row)) run(c->action);
}

void zoom_buttons() {
    // Buttons are 16 pixels wide: an offset of 40 gives k = 2, CELL_GROW.
    int k = (mouse_x - ZOOM_BUTTONS.x) / 16;
    if (k >= 0 && k < 4) run(zoom_button_table[k]);
}

void snap_select() {
    static const int16_t steps[3] = {1, 8, 16};
    // Each choice is 32 pixels wide: an offset of 70 gives k = 2, a step of 16.
    int k = (mouse_x - SNAP_SELECTOR.x) / 32;
    if (k < 0 || k > 2) return;
    // Set before the selector is redrawn, so that the drawing can show the new choice.
    snap_step = steps[k];
    const CursorHidden hidden;
    snap_selector_draw();
}

void left_click() {
    left_held = 1;
    const int x = mouse_x, y = mouse_y;
    // The screen regions in the order they are tested; the first that holds the cursor runs.
    struct Region {
        ScreenRect rect;
        CommandAction command;
        bool repeat;   // clear the latch afterwards, so the command runs again while held
    };
    const Region regions[] = {
        {zoom_pen_rect(), ACT_PEN_CLICK, false},
        {PALETTE_COLUMN, ACT_PALETTE_COLUMN_PICK, false},
        {SNAP_SELECTOR, ACT_SNAP_SELECT, false},
        {PAGE_RECT, ACT_VIEW_JUMP, false},
        {RGB_STEPS, ACT_RGB_STEP, false},
        {rgb_bar(CHANNEL_RED), ACT_RGB_SLIDER_RED, true},
        {rgb_bar(CHANNEL_GREEN), ACT_RGB_SLIDER_GREEN, true},
        {rgb_bar(CHANNEL_BLUE), ACT_RGB_SLIDER_BLUE, true},
        {TOOLBAR, ACT_TOOLBAR_CLICK, false},
        {COLUMN_SCROLL_UP, ACT_COLUMN_SCROLL_UP, false},
        {COLUMN_SCROLL_DOWN, ACT_COLUMN_SCROLL_DOWN, false},
        {COLOR_GRID, ACT_GRID_PICK, false},
        {ZOOM_BUTTONS, ACT_ZOOM_BUTTONS, false},
        {SWAP_BUTTON, ACT_SWAP_COLORS, false},
        {GREYSCALE_BUTTON, ACT_GREYSCALE_BANK, false},
    };
    for (const Region& r : regions) {
        if (inside(r.rect, x, y)) {
            if (r.command != ACT_PEN_CLICK) pen_stroke_end();
            run(r.command);
            if (r.repeat) left_held = 0;
            return;
        }
    }
}

// Takes the drawing colour from the zoom cell under the mouse. The latch is set even when the
// press misses the zoom window, so each press is handled once.
void pick_color() {
    if (in_zoom_window(mouse_x, mouse_y)) {
        cursor_hide();
        // Mouse offset to cell, rounding down: with 5-pixel cells an offset of 23 is cell 4, which
        // shows page column view_x + 4.
        cell_x = (mouse_x - zoom_x) / cell_px;
        cell_y = (mouse_y - zoom_y) / cell_px;
        // The page pixel the cell shows: the cell's own pixels may carry a bank-check marker.
        draw_color = get_pixel(page_x + view_x + cell_x, page_y + view_y + cell_y);
        swatch_draw();
        cursor_show();
        rgb_panel_refresh();
    }
    right_held = 1;
}

// The step's page, palette and map come back, and the zoom window shows them.
void undo_key(bool redo) {
    pen_stroke_end();
    // With no step to go to, nothing is hidden or repainted.
    if (!undo_ready(redo)) return;
    // The view frame is down while the page is replaced and goes up again only after the zoom
    // window has been repainted.
    view_frame_hide();
    undo_apply(redo);
    rgb_panel_refresh();
    zoom_redraw();
    view_frame_show();
    cursor_show();
}

void main_loop() {
    // A press's step ends when the button is up: a pen stroke or a slider drag is one step.
    bool pressed = false;
    for (;;) {
        poll_input();
        if (left_button == 1 && left_held == 0) {
            left_click();
            pressed = true;
        }
        if (right_button == 1 && right_held == 0) pick_color();
        if (left_button == 0) {
            left_held = 0;
            pen_stroke_end();
        }
        if (right_button == 0) right_held = 0;
        if (pressed && left_button == 0) {
            undo_checkpoint();
            pressed = false;
        }
        const Command* k = command_for_key(key_code, PLACE_EDITOR);
        if (!k) continue;
        if (k->action == ACT_QUIT) return;
        if (k->action == ACT_UNDO || k->action == ACT_REDO) {
            // Undo ends the stroke and the step under way itself, and is no step of its own.
            run(k->action);
            continue;
        }
        // A stroke still held ends where the key's command begins.
        if (pressed) undo_checkpoint();
        pen_stroke_end();
        run(k->action);
        undo_checkpoint();
    }
}
