// The map editing loop: pick, place, erase, scroll; opened by F8.
#pragma once

void map_editor();
// Ctrl+Z (redo false) and Ctrl+Y or Ctrl+Shift+Z (redo true) in the map editor's loop.
void map_undo_key(bool redo);
