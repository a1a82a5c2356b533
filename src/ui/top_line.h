// The top line and the selector beside the zoom buttons: the status numbers (cursor position,
// the page pixel under the cursor, the drawing colour, the free memory or, while the console's
// view or the bank overlay is on, the budget or the bad cells' count), the page's file name with
// the notes shown in its place for a while, and the grid-step selector.
#pragma once
#include <cstdint>
#include <string>

#include "ui/geometry.h"

// The page pixel shown: under the cursor on the page or in the zoom window, else the view's corner.
extern int16_t cursor_page_x, cursor_page_y;

// Text columns on the top line from the file name's place to the screen's right edge.
constexpr int FILE_NAME_COLUMNS = (640 - FILE_NAME_X) / 8;

void status_update();
// The memory field alone: F6's cell, the budget, the bad cells' count or the free memory.
void memory_field_draw();
// Writes file_name (doc/page_file.h) on the top line.
void file_name_show();
// Shows `text` in the top line's place of the file name for a while (two seconds of polls), after
// which the name comes back; file_name_note_tick, called on every poll, counts the while. A
// `tail` follows the text (ASCII) as its last characters that fit, as a folder's end does.
void file_name_note(const std::string& text, const std::string& tail = "");
void file_name_note_tick();
// While a file dialog is open, the name of the entry selected in its list stands in the file
// name's place, its last columns when it is longer, in place of any note. file_name_stand_in_end
// puts the file name back, unless the place has been written since (file_name_show, a note).
void file_name_stand_in(const std::string& name);
void file_name_stand_in_end();
// The grid-step selector " 1D  8D 16D", the box of snap_step's option highlighted.
void snap_selector_draw();
void status_reset();
