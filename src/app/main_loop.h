// The editor's idle loop and its command dispatch by screen region and key code.
#pragma once

void main_loop();
void left_click();
void pick_color();
void toolbar_click();
void zoom_buttons();
void snap_select();
void fill_toggle();
// Ctrl+Z (redo false) and Ctrl+Y or Ctrl+Shift+Z (redo true) in the main loop.
void undo_key(bool redo);
