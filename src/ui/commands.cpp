/*
 * Holds the table that ties keys and toolbar buttons to actions, and the two searches over it. A
 * loop passes a key code with its own place, or the toolbar passes a button number, and gets back
 * the row whose action it then runs; nothing is run here. Both searches go from the top and stop
 * at the first match, so a key should stand once in a place and a button number once in the table.
 * Row order matters to the help as well: a row with a key and null texts relies on the row above
 * it, so a new row must not be put between them.
 */
#include "ui/commands.h"

#include "platform/keys.h"

// In the help's order: the main loop's keys with the keys of every loop among them, then the map
// editor's. The toolbar's rows may stand anywhere; the buttons without a command keep their picture.
const Command command_table[] = {
    // action, place, key, toolbar row, icon, name, keys, help
    {ACT_QUIT, PLACE_EDITOR, KEY_ESC, -1, ICON_BLANK, "quit", "Esc, Alt+X",
     "quit (Esc also closes the file browser and the map editor)"},
    {ACT_QUIT, PLACE_EDITOR, KEY_ALT_X, -1, ICON_BLANK, "quit", nullptr, nullptr},
    {ACT_QUIT, PLACE_EDITOR, KEY_CTRL_Q, -1, ICON_BLANK, "quit", "Ctrl+Q", "quit, as Alt+X"},
    {ACT_ZOOM_LEVEL_UP, PLACE_EDITOR, KEY_TAB, -1, ICON_BLANK, "zoom_level_up", "Tab, Shift+Tab",
     "next, previous zoom level"},
    {ACT_ZOOM_LEVEL_DOWN, PLACE_EDITOR, KEY_SHIFT_TAB, -1, ICON_BLANK, "zoom_level_down", nullptr, nullptr},
    {ACT_VIEW_UP, PLACE_EDITOR, KEY_UP, -1, ICON_BLANK, "view_up", "arrow keys", "move the view by the grid step"},
    {ACT_VIEW_LEFT, PLACE_EDITOR, KEY_LEFT, -1, ICON_BLANK, "view_left", nullptr, nullptr},
    {ACT_VIEW_RIGHT, PLACE_EDITOR, KEY_RIGHT, -1, ICON_BLANK, "view_right", nullptr, nullptr},
    {ACT_VIEW_DOWN, PLACE_EDITOR, KEY_DOWN, -1, ICON_BLANK, "view_down", nullptr, nullptr},
    {ACT_SCROLL_UP, PLACE_EDITOR, KEY_F1, 0, ICON_SCROLL_UP, "scroll_up", "F1, F2, F3, F4",
     "scroll the shown square up, down, left, right (wrapping round)"},
    {ACT_SCROLL_DOWN, PLACE_EDITOR, KEY_F2, 1, ICON_SCROLL_DOWN, "scroll_down", nullptr, nullptr},
    {ACT_SCROLL_LEFT, PLACE_EDITOR, KEY_F3, 2, ICON_SCROLL_LEFT, "scroll_left", nullptr, nullptr},
    {ACT_SCROLL_RIGHT, PLACE_EDITOR, KEY_F4, 3, ICON_SCROLL_RIGHT, "scroll_right", nullptr, nullptr},
    {ACT_MIRROR_X, PLACE_EDITOR, KEY_ALT_F1, 4, ICON_MIRROR_X, "mirror_x", "Alt+F1, Alt+F2",
     "mirror the shown square left-right, up-down"},
    {ACT_MIRROR_Y, PLACE_EDITOR, KEY_ALT_F2, 5, ICON_MIRROR_Y, "mirror_y", nullptr, nullptr},
    {ACT_ROTATE_LEFT, PLACE_EDITOR, 0, 6, ICON_ROTATE_LEFT, "rotate_left", nullptr, nullptr},
    {ACT_ROTATE_RIGHT, PLACE_EDITOR, 0, 7, ICON_ROTATE_RIGHT, "rotate_right", nullptr, nullptr},
    {ACT_BLOCK_COPY_MASKED, PLACE_EDITOR, 0, 8, ICON_MASKED_COPY, "block_copy_masked", nullptr, nullptr},
    {ACT_NOTHING, PLACE_EDITOR, 0, 9, ICON_SPARE_COPY, "nothing", nullptr, nullptr},
    {ACT_BLOCK_COPY, PLACE_EDITOR, 0, 10, ICON_COPY, "block_copy", nullptr, nullptr},
    {ACT_FILL_TOGGLE, PLACE_EDITOR, 0, 11, ICON_FILL, "fill_toggle", nullptr, nullptr},
    {ACT_LINE_TOOL, PLACE_EDITOR, KEY_DEL, 12, ICON_LINE, "line_tool", "Del", "line tool"},
    {ACT_BANK_CHECK, PLACE_EDITOR, KEY_ENTER, -1, ICON_BLANK, "bank_check", "Enter",
     "at zoom level 0, mark the first 8x8 cell that mixes colour banks"},
    {ACT_BANK_OVERLAY, PLACE_EDITOR, KEY_F7, -1, ICON_BLANK, "bank_overlay_toggle", "F7",
     "bank overlay on and off: every bad cell (mixing banks, colour 0 of\nany bank aside, or using "
     "240..255) framed, its odd pixels marked"},
    {ACT_BAD_CELL_NEXT, PLACE_EDITOR, KEY_F6, -1, ICON_BLANK, "bad_cell_next", "F6",
     "the next bad cell into the zoom window, centred and marked"},
    {ACT_BAD_CELL_FIT, PLACE_EDITOR, KEY_SHIFT_F6, -1, ICON_BLANK, "bad_cell_fit", "Shift+F6",
     "fit the cell F6 showed (or the bad cell at the window's centre)\ninto its majority bank"},
    {ACT_CONSOLE_VIEW, PLACE_EDITOR, KEY_CTRL_T, -1, ICON_BLANK, "console_view", "Ctrl+T",
     "the console's view on and off: the page in the colours the document's\nconsole shows, and the "
     "budget on the top line (tiles and banks the\nexport would write against the console's limits)"},
    {ACT_BANK_SWAP, PLACE_EDITOR, KEY_CTRL_B, -1, ICON_BLANK, "bank_swap", "Ctrl+B",
     "swap the bank the palette column shows with the drawing colour's:\ntheir pixels and their 16 "
     "colours trade places"},
    {ACT_BANK_MERGE, PLACE_EDITOR, KEY_CTRL_G, -1, ICON_BLANK, "bank_merge", "Ctrl+G",
     "merge the bank the palette column shows into the drawing colour's:\neach of its cells fitted "
     "as Shift+F6 fits one"},
    {ACT_NEW_PAGE, PLACE_EDITOR, KEY_CTRL_N, -1, ICON_BLANK, "page_new", "Ctrl+N",
     "new page: every pixel 0, the start-up colours, no file (NONAME.PCX)"},
    {ACT_FILE_BROWSER, PLACE_EDITOR, KEY_ALT_L, 13, ICON_FILE, "file_browser", "Alt+L",
     "file browser (PCX pictures)"},
    {ACT_NOTHING, PLACE_EDITOR, 0, 14, ICON_SQUARES, "nothing", nullptr, nullptr},
    {ACT_NOTHING, PLACE_EDITOR, 0, 15, ICON_TILE, "nothing", nullptr, nullptr},
    {ACT_FILE_OPEN, PLACE_EDITOR, KEY_CTRL_O, -1, ICON_BLANK, "file_open", "Ctrl+O",
     "file browser for PCX and PNG pictures"},
    {ACT_SAVE_AS, PLACE_EDITOR, KEY_ALT_S, -1, ICON_BLANK, "save_as", "Alt+S", "save as: the save dialog"},
    {ACT_SAVE, PLACE_EDITOR, KEY_CTRL_S, -1, ICON_BLANK, "save", "Ctrl+S",
     "save over the page's file (save as when it has none)"},
    {ACT_EXPORT, PLACE_EDITOR, KEY_CTRL_E, -1, ICON_BLANK, "export", "Ctrl+E",
     "export tiles, palettes and screen for a console (above): the\nsave dialog with the target, FLIP "
     "and DEDUP above it (a click\nchanges each)"},
    {ACT_MAP_EDITOR, PLACE_EDITOR, KEY_F8, -1, ICON_BLANK, "map_editor", "F8", "pattern map editor"},
    {ACT_GRID_STEP, PLACE_EVERYWHERE, KEY_GRAVE, -1, ICON_BLANK, "grid_step", "` or ~",
     "grid step 1, 8, 16 in turn (everywhere)"},
    {ACT_GRID_STEP, PLACE_EVERYWHERE, KEY_TILDE, -1, ICON_BLANK, "grid_step", nullptr, nullptr},
    {ACT_MAGNIFIER, PLACE_EVERYWHERE, KEY_F10, -1, ICON_BLANK, "magnifier", "F10",
     "magnifier on and off (everywhere)"},
    {ACT_FULL_SCREEN, PLACE_EVERYWHERE, KEY_F11, -1, ICON_BLANK, "full_screen", "F11",
     "full screen on and off (everywhere)"},
    {ACT_UNDO, PLACE_EDITOR, KEY_CTRL_Z, -1, ICON_BLANK, "undo", "Ctrl+Z, Ctrl+Y",
     "undo, redo the last change of page, colours or map"},
    {ACT_REDO, PLACE_EDITOR, KEY_CTRL_Y, -1, ICON_BLANK, "redo", nullptr, nullptr},
    {ACT_REDO, PLACE_EDITOR, KEY_CTRL_SHIFT_Z, -1, ICON_BLANK, "redo", "Ctrl+Shift+Z", "redo, as Ctrl+Y"},

    {ACT_MAP_SCROLL_UP, PLACE_MAP, KEY_UP, -1, ICON_BLANK, "map_scroll_up", "arrow keys",
     "scroll the map by one cell (also under COPY's frame)"},
    {ACT_MAP_SCROLL_DOWN, PLACE_MAP, KEY_DOWN, -1, ICON_BLANK, "map_scroll_down", nullptr, nullptr},
    {ACT_MAP_SCROLL_LEFT, PLACE_MAP, KEY_LEFT, -1, ICON_BLANK, "map_scroll_left", nullptr, nullptr},
    {ACT_MAP_SCROLL_RIGHT, PLACE_MAP, KEY_RIGHT, -1, ICON_BLANK, "map_scroll_right", nullptr, nullptr},
    {ACT_MAP_ERASE, PLACE_MAP, KEY_SPACE, -1, ICON_BLANK, "map_erase", "Space", "empty the map cell under the cursor"},
    {ACT_MAP_FLIP_H, PLACE_MAP, 'H', -1, ICON_BLANK, "held_flip_h", "H, V",
     "mirror the carried pattern left-right, up-down (either case); the\ncells it is placed in keep the "
     "mirroring"},
    {ACT_MAP_FLIP_H, PLACE_MAP, 'h', -1, ICON_BLANK, "held_flip_h", nullptr, nullptr},
    {ACT_MAP_FLIP_V, PLACE_MAP, 'V', -1, ICON_BLANK, "held_flip_v", nullptr, nullptr},
    {ACT_MAP_FLIP_V, PLACE_MAP, 'v', -1, ICON_BLANK, "held_flip_v", nullptr, nullptr},
    {ACT_MAP_OVERRIDE_BACK, PLACE_MAP, '[', -1, ICON_BLANK, "held_override_back", "[ ], { }",
     "step the carried pattern's palette override back, on (none, bank 0..14,\nnone); the cells it is "
     "placed in show it in that bank"},
    {ACT_MAP_OVERRIDE_BACK, PLACE_MAP, '{', -1, ICON_BLANK, "held_override_back", nullptr, nullptr},
    {ACT_MAP_OVERRIDE_ON, PLACE_MAP, ']', -1, ICON_BLANK, "held_override_on", nullptr, nullptr},
    {ACT_MAP_OVERRIDE_ON, PLACE_MAP, '}', -1, ICON_BLANK, "held_override_on", nullptr, nullptr},
    {ACT_MAP_PRIORITY, PLACE_MAP, 'P', -1, ICON_BLANK, "held_priority", "P",
     "the carried pattern's priority on and off (either case); Shift held\nwhile placing writes only "
     "the override and priority into cells that\nhold a pattern"},
    {ACT_MAP_PRIORITY, PLACE_MAP, 'p', -1, ICON_BLANK, "held_priority", nullptr, nullptr},
    {ACT_MAP_PRIORITY_VIEW, PLACE_MAP, KEY_CTRL_P, -1, ICON_BLANK, "priority_view", "Ctrl+P",
     "mark the cells that have priority in the map window, on and off"},
    {ACT_MAP_EXPORT, PLACE_MAP, KEY_CTRL_E, -1, ICON_BLANK, "map_export", "Ctrl+E",
     "export, as in the editor, the map too (NAME.MAP)"},
    {ACT_CONSOLE_VIEW, PLACE_MAP, KEY_CTRL_T, -1, ICON_BLANK, "console_view", "Ctrl+T",
     "the console's view on and off, as in the editor"},
    {ACT_MAP_CLEAR, PLACE_MAP, KEY_CTRL_N, -1, ICON_BLANK, "map_clear", "Ctrl+N", "empty the whole map"},
    {ACT_MAP_UNDO, PLACE_MAP, KEY_CTRL_Z, -1, ICON_BLANK, "map_undo", "Ctrl+Z, Ctrl+Y",
     "undo, redo, as in the editor"},
    {ACT_MAP_REDO, PLACE_MAP, KEY_CTRL_Y, -1, ICON_BLANK, "map_redo", nullptr, nullptr},
    {ACT_MAP_REDO, PLACE_MAP, KEY_CTRL_SHIFT_Z, -1, ICON_BLANK, "map_redo", "Ctrl+Shift+Z", "redo, as Ctrl+Y"},
    {ACT_MAP_LEAVE, PLACE_MAP, KEY_ESC, -1, ICON_BLANK, "map_leave", "Esc",
     "back to the editor; during COPY, end the copy"},
};
// The size is known only here, where the initialiser fixes it; the header declares the array
// without a length, so code elsewhere needs this count to walk the table. It counts rows and not
// distinct commands: quit alone takes three, for Esc, Alt+X and Ctrl+Q. It follows the table by
// itself when a row is added or removed.
const int COMMAND_COUNT = sizeof command_table / sizeof command_table[0];

// Both key and place must match exactly, so one key can mean different things in different loops:
// Ctrl+Z gives undo for PLACE_EDITOR and map_undo for PLACE_MAP. A PLACE_EVERYWHERE row is not
// found through another place: F10 asked for with PLACE_EDITOR gives nullptr, and only a search
// with PLACE_EVERYWHERE finds magnifier. Letters are compared as they come, which is why H and h
// have a row each. The pointer leads into the constant table, so it stays valid and the caller has
// nothing to free.
const Command* command_for_key(uint16_t key, CommandPlace place) {
    // Key 0 marks a row that has only a button. Without this test, a key of 0 in PLACE_EDITOR
    // would match the first such row and return rotate_left.
    if (key == 0) return nullptr;
    // The loop variable has to be a reference: the address returned must be that of the table's
    // own row, and a copy would be gone on return. For Ctrl+E in PLACE_MAP the search passes the
    // export row, whose key matches but whose place does not, and stops at map_export.
    for (const Command& c : command_table)
        if (c.key == key && c.place == place) return &c;
    // An unbound key is an ordinary result, so callers must test for nullptr before they read the
    // action.
    return nullptr;
}

// Rows 0..15 each stand once in the table, in any position, so the button's number decides and not
// the row's place in the list. Buttons 9, 14 and 15 do have rows, with ACT_NOTHING: the caller
// gets a row with a picture to draw and an action that names no work, not nullptr.
const Command* command_on_toolbar(int row) {
    // The argument should be a real button number. -1 stands in every row without a button, so a
    // search for it would return the first of those, quit.
    for (const Command& c : command_table)
        if (c.toolbar_row == row) return &c;
    // Reached for a number that no row carries, such as 16.
    return nullptr;
}
