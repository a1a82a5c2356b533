#include "files/browser.h"

std::vector<BrowserEntry> entry_table;
int16_t entry_count = 0;
int16_t list_top = 0, list_sel = 256;
uint8_t saved_under[4 + 204 * 100];
std::string file_name = "NONAME";

void file_browser() {}
int file_list() { return 0; }
void browser_open() {}
void browser_close() {}
bool browser_click() { return false; }
bool browser_load() { return false; }
void rows_draw(int) {}
void row_highlight(int) {}
void row_unhighlight(int) {}
void browser_reset() {
    entry_table.clear(); entry_count = 0; list_top = 0; list_sel = 256; file_name = "NONAME";
}
