// The command table: every key the editor's loops act on and every toolbar button, one row a
// command. The main loop, the map editor and the poll find a key's row here and run its action by
// one switch of their own; the toolbar draws and dispatches its rows; the help text, the manual
// page and the README's key tables list the rows. A new command is one row here, its case in the
// switch of the loop that runs it, its line in the README's key table, and its name in the soak's
// COMMAND_USE (tests/soak/soak.py), which fails on a command it does not know.
#pragma once
#include <cstdint>

#include "ui/icons.h"

// What a row does. The switch of the loop named by the row's place runs it; the screen regions of
// the main loop run the actions of the last group, which have no row.
enum CommandAction : uint8_t {
    // The main loop.
    ACT_NOTHING, ACT_QUIT, ACT_UNDO, ACT_REDO, ACT_ZOOM_LEVEL_UP, ACT_ZOOM_LEVEL_DOWN, ACT_VIEW_UP,
    ACT_VIEW_DOWN, ACT_VIEW_LEFT, ACT_VIEW_RIGHT, ACT_SCROLL_UP, ACT_SCROLL_DOWN, ACT_SCROLL_LEFT,
    ACT_SCROLL_RIGHT, ACT_MIRROR_X, ACT_MIRROR_Y, ACT_ROTATE_LEFT, ACT_ROTATE_RIGHT, ACT_BLOCK_COPY,
    ACT_BLOCK_COPY_MASKED, ACT_FILL_TOGGLE, ACT_LINE_TOOL, ACT_BANK_CHECK, ACT_BANK_OVERLAY,
    ACT_BAD_CELL_NEXT, ACT_BAD_CELL_FIT, ACT_FILE_BROWSER, ACT_FILE_OPEN, ACT_SAVE_AS, ACT_SAVE,
    ACT_EXPORT, ACT_NEW_PAGE, ACT_MAP_EDITOR, ACT_BANK_SWAP, ACT_BANK_MERGE,
    // The main loop and the map editor.
    ACT_CONSOLE_VIEW,
    // Every loop: the poll runs them.
    ACT_GRID_STEP, ACT_MAGNIFIER, ACT_FULL_SCREEN,
    // The map editor.
    ACT_MAP_SCROLL_UP, ACT_MAP_SCROLL_DOWN, ACT_MAP_SCROLL_LEFT, ACT_MAP_SCROLL_RIGHT, ACT_MAP_ERASE,
    ACT_MAP_FLIP_H, ACT_MAP_FLIP_V, ACT_MAP_OVERRIDE_BACK, ACT_MAP_OVERRIDE_ON, ACT_MAP_PRIORITY,
    ACT_MAP_PRIORITY_VIEW, ACT_MAP_EXPORT, ACT_MAP_CLEAR, ACT_MAP_UNDO, ACT_MAP_REDO,
    ACT_MAP_LEAVE,
    // The main loop's screen regions.
    ACT_PEN_CLICK, ACT_VIEW_JUMP, ACT_CELL_GROW, ACT_CELL_SHRINK, ACT_PALETTE_COLUMN_PICK,
    ACT_COLUMN_SCROLL_UP, ACT_COLUMN_SCROLL_DOWN, ACT_GRID_PICK, ACT_RGB_STEP, ACT_RGB_SLIDER_RED,
    ACT_RGB_SLIDER_GREEN, ACT_RGB_SLIDER_BLUE, ACT_GREYSCALE_BANK, ACT_SWAP_COLORS, ACT_SNAP_SELECT,
    ACT_TOOLBAR_CLICK, ACT_ZOOM_BUTTONS,
};

// The loop that reads a row's key.
enum CommandPlace : uint8_t {
    PLACE_EDITOR,       // the main loop
    PLACE_EVERYWHERE,   // every loop's poll, dialogs included
    PLACE_MAP,          // the map editor
};

struct Command {
    CommandAction action;
    CommandPlace place;
    uint16_t key;          // its key code (platform/keys.h); 0: a toolbar button only
    int8_t toolbar_row;    // 0..15; -1: no button
    Icon icon;             // the button's picture
    const char* name;      // the command's own name, as --list-keys gives it
    // The help's entry: the keys it names and what they do. A row with a key and no entry of its
    // own shares the entry of the row above it.
    const char* keys;
    const char* help;      // a '\n' starts another line of it
};

extern const Command command_table[];
extern const int COMMAND_COUNT;

// The row of `key` in `place`; nullptr when that loop has none.
const Command* command_for_key(uint16_t key, CommandPlace place);
// The row of toolbar button `row`; nullptr when the button has none.
const Command* command_on_toolbar(int row);
