// The list of the file dialogs: the entries of the current directory, their six rows on the
// screen, and the clicks, wheel turns and keys that move about it.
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

constexpr int LIST_ROWS = 6;
constexpr int LIST_COLUMNS = 12;
constexpr int NO_SELECTION = 256;
// The table grows with the directory, but entry_count and list_top are 16-bit: listing stops here.
constexpr int ENTRY_LIMIT = 32767;

// The file dialogs, and for each what it lists besides the directories and what it shows.
enum DialogKind { DIALOG_LOAD, DIALOG_OPEN, DIALOG_SAVE, DIALOG_MAP_LOAD, DIALOG_MAP_SAVE, DIALOG_EXPORT };
struct DialogLook {
    const char* action;        // the button in LOAD's place; its text is its press area
    const char* caption;       // the type caption at (500, 430), with icon 22 when `icon`; nullptr: none
    bool icon;
    int codecs;                // the files listed: those of the codec table's rows of these uses
                               // (files/codecs.h), or where 0, those of `patterns`
    const char* patterns[2];   // each pattern's files in byte order, merged; nullptr ends
    const char* extension;     // save dialogs: what a name without an extension is given, if any
};
extern const DialogLook dialog_looks[];
// The dialog open, or the one the next listing is for: DIALOG_LOAD whenever none is open.
extern int dialog_kind;

// Reads the current directory into the entry table: the files of the open dialog's patterns, then
// the directories; returns the number of entries.
int file_list();
void rows_draw(int top);
void row_highlight(int row);
void row_unhighlight(int row);

// The dialogs' click areas; whether the cursor is in one.
enum DialogArea { AREA_CANCEL, AREA_ACTION, AREA_LIST, AREA_UP, AREA_DOWN };
bool dialog_hit(int area);
// The clicks on the list, each done when the cursor is in its area (true then): a click on a row
// selects it; the arrows scroll the list a row.
bool list_click();
// Row `row` of those shown (NO_SELECTION: none) becomes the selection, in place of the one before,
// and its entry's name stands in the top line's file name place (ui/top_line.h) while it is
// selected. The cursor is down.
void list_select(int row);
bool arrows_click();

// The list shown from entry `top`, kept within 0..entry_count - 6 (0 for fewer entries); a move
// drops the selection, as the arrows do.
void list_scroll(int top);
// The wheel scrolls three rows a notch; PageUp and PageDown six rows, Home and End to the ends.
// True when the pass's key was one of those keys, which is then used up (key_code 0).
bool list_scroll_input();
// Selects the next entry after the selected one (or from the first row shown, with none
// selected) whose name begins with `key`, in either case, going round past the end; the list
// scrolls to show it. The key is used up.
void list_jump(int key);

void file_list_reset();
