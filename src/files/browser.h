// File browser dialog: lists PCX files and subdirectories, walks the tree, loads a picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BrowserEntry {
    std::string name;   // the whole host name; the list shows its first 12 columns
    uint8_t attrib;
};
extern std::vector<BrowserEntry> entry_table;
extern int16_t entry_count;
extern int16_t list_top, list_sel;
extern uint8_t saved_under[4 + 204 * 100];
extern std::string file_name;   // "NONAME" at start; the last loaded picture's name, extension cut

void file_browser();
int file_list();
void browser_open();
void browser_close();
bool browser_click();   // true: close
bool browser_load();    // true: close
void rows_draw(int top);
void row_highlight(int row);
void row_unhighlight(int row);
void browser_reset();
