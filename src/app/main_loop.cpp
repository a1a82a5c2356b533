/*
 * Runs the editor's idle loop: it polls the input, turns keys and mouse presses into commands, and
 * closes undo steps around them. A key is looked up in key_table and a left press in the screen
 * regions of left_click; both yield a Command for run, and the toolbar and zoom buttons look up a
 * second table and call run again. The latches left_held and right_held keep a held button from
 * acting on every pass. Undo and redo bypass the tables, since they must not be followed by a
 * checkpoint of their own.
 */
#include "app/main_loop.h"

#include "app/layout.h"
#include "files/browser.h"
#include "files/export_dialog.h"
#include "files/save_dialog.h"
#include "map/map_editor.h"
#include "page/bad_cells.h"
#include "page/bank_check.h"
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
#include "platform/keys.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/undo.h"

namespace {

// The commands the tables below name. The tables stay data; `run` is the one place that turns a
// name into its procedure, by an explicit test of each.
enum Command {
    // NOTHING fills the toolbar rows that have no command, so that toolbar_table can be indexed
    // directly by row.
    NOTHING, ZOOM_LEVEL_UP, ZOOM_LEVEL_DOWN, CELL_GROW, CELL_SHRINK, VIEW_UP, VIEW_DOWN, VIEW_LEFT,
    VIEW_RIGHT, VIEW_JUMP, PEN_CLICK, SCROLL_UP, SCROLL_DOWN, SCROLL_LEFT, SCROLL_RIGHT, MIRROR_X,
    MIRROR_Y, ROTATE_LEFT, ROTATE_RIGHT, BLOCK_COPY, BLOCK_COPY_MASKED, FILL_TOGGLE, LINE_TOOL,
    FILE_BROWSER, FILE_OPEN, SAVE_AS, SAVE, EXPORT, MAP_EDITOR, BANK_CHECK, BAD_CELL_NEXT, BAD_CELL_FIT, BANK_OVERLAY,
    PALETTE_COLUMN_PICK, COLUMN_SCROLL_UP_PRESS, COLUMN_SCROLL_DOWN_PRESS,
    GRID_PICK, RGB_STEP, RGB_SLIDER_RED, RGB_SLIDER_GREEN, RGB_SLIDER_BLUE, GREYSCALE_BANK,
    SWAP_COLORS, SNAP_SELECT, TOOLBAR_CLICK, ZOOM_BUTTONS_PRESS,
};

// TOOLBAR_CLICK and ZOOM_BUTTONS_PRESS come back here through their handlers. Neither
// toolbar_table nor zoom_button_table holds those two commands, so the nesting stops at one level;
// keep it so when editing the tables.
void run(Command c) {
    switch (c) {
    case NOTHING: break;
    case ZOOM_LEVEL_UP: zoom_level_up(); break;
    case ZOOM_LEVEL_DOWN: zoom_level_down(); break;
    case CELL_GROW: cell_grow(); break;
    case CELL_SHRINK: cell_shrink(); break;
    case VIEW_UP: view_up(); break;
    case VIEW_DOWN: view_down(); break;
    case VIEW_LEFT: view_left(); break;
    case VIEW_RIGHT: view_right(); break;
    case VIEW_JUMP: view_jump(); break;
    case PEN_CLICK: pen_click(); break;
    case SCROLL_UP: scroll_up(); break;
    case SCROLL_DOWN: scroll_down(); break;
    case SCROLL_LEFT: scroll_left(); break;
    case SCROLL_RIGHT: scroll_right(); break;
    case MIRROR_X: mirror_x(); break;
    case MIRROR_Y: mirror_y(); break;
    case ROTATE_LEFT: rotate_left(); break;
    case ROTATE_RIGHT: rotate_right(); break;
    case BLOCK_COPY: block_copy(); break;
    case BLOCK_COPY_MASKED: block_copy_masked(); break;
    case FILL_TOGGLE: fill_toggle(); break;
    case LINE_TOOL: line_tool(); break;
    case FILE_BROWSER: file_browser(); break;
    case FILE_OPEN: file_open(); break;
    case SAVE_AS: save_as(); break;
    case SAVE: save(); break;
    case EXPORT: export_dialog(false); break;
    case MAP_EDITOR: map_editor(); break;
    case BANK_CHECK: bank_check(); break;
    case BAD_CELL_NEXT: bad_cell_next(); break;
    case BAD_CELL_FIT: bad_cell_fit(); break;
    case BANK_OVERLAY: bank_overlay_toggle(); break;
    case PALETTE_COLUMN_PICK: palette_column_pick(); break;
    case COLUMN_SCROLL_UP_PRESS: palette_column_scroll(-16); break;
    case COLUMN_SCROLL_DOWN_PRESS: palette_column_scroll(16); break;
    case GRID_PICK: grid_pick(); break;
    case RGB_STEP: rgb_step(); break;
    case RGB_SLIDER_RED: rgb_slider(CHANNEL_RED); break;
    case RGB_SLIDER_GREEN: rgb_slider(CHANNEL_GREEN); break;
    case RGB_SLIDER_BLUE: rgb_slider(CHANNEL_BLUE); break;
    case GREYSCALE_BANK: greyscale_bank(); break;
    case SWAP_COLORS: swap_colors(); break;
    case SNAP_SELECT: snap_select(); break;
    case TOOLBAR_CLICK: toolbar_click(); break;
    case ZOOM_BUTTONS_PRESS: zoom_buttons(); break;
    }
}

// One key and its command. main_loop takes the first entry whose code matches, so a second entry
// for the same key would have no effect.
struct KeyCommand {
    uint16_t code;
    Command command;
};

// Key table of the idle loop; Esc and Alt+X end the loop and are tested before it.
const KeyCommand key_table[] = {
    {KEY_TAB, ZOOM_LEVEL_UP}, {KEY_ENTER, BANK_CHECK},  {KEY_SHIFT_TAB, ZOOM_LEVEL_DOWN},
    {KEY_ALT_L, FILE_BROWSER}, {KEY_F1, SCROLL_UP},     {KEY_F2, SCROLL_DOWN},
    {KEY_F3, SCROLL_LEFT},    {KEY_F4, SCROLL_RIGHT},  {KEY_F8, MAP_EDITOR},
    {KEY_UP, VIEW_UP},        {KEY_LEFT, VIEW_LEFT},   {KEY_RIGHT, VIEW_RIGHT},
    {KEY_DOWN, VIEW_DOWN},    {KEY_DEL, LINE_TOOL},    {KEY_ALT_F1, MIRROR_X},
    {KEY_ALT_F2, MIRROR_Y},   {KEY_CTRL_O, FILE_OPEN},  {KEY_ALT_S, SAVE_AS},
    {KEY_CTRL_S, SAVE},       {KEY_F6, BAD_CELL_NEXT}, {KEY_SHIFT_F6, BAD_CELL_FIT},
    {KEY_F7, BANK_OVERLAY},   {KEY_CTRL_E, EXPORT},
};

// Toolbar rows 0..15, top to bottom.
const Command toolbar_table[16] = {
    SCROLL_UP, SCROLL_DOWN, SCROLL_LEFT, SCROLL_RIGHT, MIRROR_X, MIRROR_Y, ROTATE_LEFT, ROTATE_RIGHT,
    BLOCK_COPY_MASKED, NOTHING, BLOCK_COPY, FILL_TOGGLE, LINE_TOOL, FILE_BROWSER, NOTHING, NOTHING,
};

// Left to right in the order of the buttons, for which icons_draw uses icons 19 to 22; change both
// together.
const Command zoom_button_table[4] = {ZOOM_LEVEL_UP, ZOOM_LEVEL_DOWN, CELL_GROW, CELL_SHRINK};

}  // namespace

// Flips fill_mode and shows it on the button: icon 25 while on, icon 11 while off. Icon 11 is also
// what icons_draw puts on row 11, where toolbar_table has FILL_TOGGLE.
void fill_toggle() {
    const CursorHidden hidden;
    if (fill_mode == 0) {
        fill_mode = 1;
        draw_icon(toolbar_button(TOOL_FILL), 25);
    } else {
        fill_mode = 0;
        draw_icon(toolbar_button(TOOL_FILL), 11);
    }
}

void toolbar_click() {
    // Rows are 16 pixels high, so 37 pixels below the toolbar's top is row 2, SCROLL_LEFT.
    // Division rounds towards zero, which would make a point just above the toolbar row 0 as well;
    // left_click calls this only for points inside TOOLBAR.
    int row = (mouse_y - TOOLBAR.y) / 16;
    if (row >= 0 && row < TOOLBAR_ROWS) run(toolbar_table[row]);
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

// Handles one left press. The latch is set first, so main_loop does not call again until the
// button is released, unless a repeating region clears it. A press outside all the regions runs
// nothing but still holds the latch.
void left_click() {
    left_held = 1;
    const int x = mouse_x, y = mouse_y;
    // The screen regions in the order they are tested; the first that holds the cursor runs.
    struct Region {
        ScreenRect rect;
        Command command;
        bool repeat;   // clear the latch afterwards, so the command runs again while held
    };
    // Built anew on each press because zoom_pen_rect() is computed at run time. Where rectangles
    // overlap, the earlier entry wins.
    const Region regions[] = {
        {zoom_pen_rect(), PEN_CLICK, false},
        {PALETTE_COLUMN, PALETTE_COLUMN_PICK, false},
        {SNAP_SELECTOR, SNAP_SELECT, false},
        {PAGE_RECT, VIEW_JUMP, false},
        {RGB_STEPS, RGB_STEP, false},
        {rgb_bar(CHANNEL_RED), RGB_SLIDER_RED, true},
        {rgb_bar(CHANNEL_GREEN), RGB_SLIDER_GREEN, true},
        {rgb_bar(CHANNEL_BLUE), RGB_SLIDER_BLUE, true},
        {TOOLBAR, TOOLBAR_CLICK, false},
        {COLUMN_SCROLL_UP, COLUMN_SCROLL_UP_PRESS, false},
        {COLUMN_SCROLL_DOWN, COLUMN_SCROLL_DOWN_PRESS, false},
        {COLOR_GRID, GRID_PICK, false},
        {ZOOM_BUTTONS, ZOOM_BUTTONS_PRESS, false},
        {SWAP_BUTTON, SWAP_COLORS, false},
        {GREYSCALE_BUTTON, GREYSCALE_BANK, false},
    };
    for (const Region& r : regions) {
        if (inside(r.rect, x, y)) {
            // Only the pen may carry a stroke on; any other command starts with the stroke closed.
            if (r.command != PEN_CLICK) pen_stroke_end();
            run(r.command);
            // With the latch clear and the button still down, the next pass of main_loop calls
            // left_click again, so a slider follows the mouse.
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
    // Each pass handles the buttons first, then the keys. Presses are taken before releases, and
    // the exit keys are tested before any other key.
    for (;;) {
        poll_input();
        if (left_button == 1 && left_held == 0) {
            left_click();
            pressed = true;
        }
        if (right_button == 1 && right_held == 0) pick_color();
        if (left_button == 0) {
            left_held = 0;
            // Runs on every pass with the button up, so pen_stroke_end must accept being called
            // with no stroke open. It also comes before the checkpoint below, so the finished
            // stroke belongs to the step being closed.
            pen_stroke_end();
        }
        if (right_button == 0) right_held = 0;
        // pressed outlives the cleared latch of a slider, so the many left_click calls of one drag
        // reach a single checkpoint, at release.
        if (pressed && left_button == 0) {
            undo_checkpoint();
            pressed = false;
        }
        if (key_code == KEY_ESC || key_code == KEY_ALT_X || key_code == KEY_CTRL_Q) return;
        if (key_code == KEY_CTRL_Z) undo_key(false);
        if (key_code == KEY_CTRL_Y || key_code == KEY_CTRL_SHIFT_Z) undo_key(true);
        for (const KeyCommand& k : key_table)
            if (k.code == key_code) {
                // A stroke still held ends where the key's command begins.
                if (pressed) undo_checkpoint();
                pen_stroke_end();
                run(k.command);
                // Gives each key command a step of its own. pressed stays set if the button is
                // still down, so whatever is drawn after the key gets its own checkpoint at
                // release.
                undo_checkpoint();
                break;
            }
    }
}
