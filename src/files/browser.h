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

constexpr int LIST_ROWS = 6;
constexpr int LIST_COLUMNS = 12;
constexpr int NO_SELECTION = 256;
// The table grows with the directory, but entry_count and list_top are 16-bit: listing stops here.
constexpr int ENTRY_LIMIT = 32767;
// Text columns on the top line from the file name's place (516) to the screen's right edge.
constexpr int FILE_NAME_COLUMNS = (640 - 516) / 8;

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
// Writes file_name on the top line.
void file_name_show();

// Step 2 of browser_open: the dialog's frame, buttons and caption.
void browser_draw();
// A UTF-8 host name as draw_text bytes exactly `columns` columns wide: ASCII as it is, a Hangul
// syllable as its two-byte Johab code (two columns), anything else as "?"; cut at the last
// character that fits whole, padded with spaces.
std::string name_display(const std::string& name, int columns);
