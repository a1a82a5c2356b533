// The map editing loop: pick, place, erase, scroll; opened by F8.
#pragma once

void map_editor();
