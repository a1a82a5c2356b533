#include "files/browser.h"

#include <cstring>

#include "files/dialog_reason.h"
#include "files/pcx_load.h"
#include "page/zoom.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "platform/text.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

std::vector<BrowserEntry> entry_table;
int16_t entry_count = 0;
int16_t list_top = 0, list_sel = NO_SELECTION;
uint8_t saved_under[4 + 204 * 100];
std::string file_name = "NONAME";

// Dialog geometry: the screen area it covers and the click areas, corners inclusive.
constexpr int16_t DIALOG_X1 = 380, DIALOG_Y1 = 360, DIALOG_X2 = 583, DIALOG_Y2 = 459;
constexpr int16_t LIST_X = 390, LIST_Y = 370, ROW_STEP = 12;

struct HitArea { int16_t x1, x2, y1, y2; };
enum { HIT_CANCEL, HIT_LOAD, HIT_LIST, HIT_UP, HIT_DOWN };
static const HitArea hit_areas[5] = {
    {500, 547, 390, 401},   // "CANCEL"
    {500, 531, 370, 381},   // "LOAD"
    {390, 493, 370, 440},   // the six rows
    {560, 575, 370, 385},   // up arrow
    {560, 575, 390, 405},   // down arrow
};

static bool mouse_in(int area) {
    const HitArea& a = hit_areas[area];
    return mouse_x >= a.x1 && mouse_x <= a.x2 && mouse_y >= a.y1 && mouse_y <= a.y2;
}

// Length of the UTF-8 sequence at name[i] and its code point; 0 when the bytes there are not a
// well-formed sequence, and *cp is then no character at all, whatever bytes were read before.
static int utf8_decode(const std::string& name, size_t i, uint32_t* cp) {
    uint8_t b = static_cast<uint8_t>(name[i]);
    *cp = 0xFFFFFFFF;
    int len;
    uint32_t value;
    if (b < 0x80) { *cp = b; return 1; }
    if (b >= 0xC2 && b <= 0xDF) { len = 2; value = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; value = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; value = b & 0x07; }
    else return 0;
    if (i + len > name.size()) return 0;
    for (int k = 1; k < len; k++) {
        uint8_t c = static_cast<uint8_t>(name[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        value = (value << 6) | (c & 0x3F);
    }
    *cp = value;
    return len;
}

std::string name_display(const std::string& name, int columns) {
    std::string text;
    int used = 0;
    size_t i = 0;
    while (i < name.size() && used < columns) {
        uint32_t cp = 0;
        int len = utf8_decode(name, i, &cp);
        if (len == 0) len = 1;   // a stray byte shows as one "?"
        if (cp >= 0xAC00 && cp <= 0xD7A3 && len == 3) {
            if (used + 2 > columns) break;   // half a syllable is not drawn
            uint16_t johab = unicode_to_johab(static_cast<int>(cp));
            text += static_cast<char>(johab >> 8);
            text += static_cast<char>(johab & 0xFF);
            used += 2;
        } else if (len == 1 && cp >= 0x20 && cp < 0x7F) {
            text += static_cast<char>(cp);
            used++;
        } else {
            // Control characters as well: the font has glyphs for 0x20..0x7E only.
            text += '?';
            used++;
        }
        i += len;
    }
    text.append(columns - used, ' ');
    return text;
}

void file_browser() {
    // 1.
    browser_open();
    // 2.
    do {
        poll_input();
        if (left_button == 1 && left_held == 0 && browser_click()) break;
        if (left_button == 0) left_held = 0;
    } while (key_code != KEY_ESC);
    // 3. The Esc that closed the dialog must not end the main loop too.
    key_code = 0;
    // 4.
    browser_close();
}

void browser_draw() {
    set_color(UI_BACKGROUND);
    fill_rect(DIALOG_X1, DIALOG_Y1, DIALOG_X2, DIALOG_Y2);
    set_color(UI_FRAME);
    fill_rect(380, 360, 583, 362);
    fill_rect(380, 360, 382, 459);
    set_color(UI_SHADOW);
    fill_rect(382, 457, 583, 459);
    fill_rect(581, 360, 583, 459);
    print_at("LOAD", 500, 370);
    print_at("CANCEL", 500, 390);
    draw_icon(560, 370, 19);
    draw_icon(560, 390, 20);
    draw_icon(548, 430, 22);
    print_at(" PCX", 500, 430);
}

// Step 3 of browser_open: a fresh listing shown from the top, nothing selected.
static void browser_list() {
    list_sel = NO_SELECTION;
    list_top = 0;
    entry_count = static_cast<int16_t>(file_list());
    rows_draw(0);
}

void browser_open() {
    // 1.
    cursor_hide();
    get_block(DIALOG_X1, DIALOG_Y1, DIALOG_X2 - DIALOG_X1 + 1, DIALOG_Y2 - DIALOG_Y1 + 1, saved_under);
    // 2.
    browser_draw();
    // 3.
    browser_list();
    // 4.
    cursor_show();
}

void browser_close() {
    cursor_hide();
    put_block(DIALOG_X1, DIALOG_Y1, saved_under);
    cursor_show();
}

int file_list() {
    entry_table.clear();
    find_record record{};
    // 1. Pictures (and directories named like them), in the order the search gives them.
    for (int found = find_first("*.PCX", ATTR_DIRECTORY, &record);
         found == 0 && entry_table.size() < ENTRY_LIMIT; found = find_next(&record))
        entry_table.push_back({record.name, record.attrib});
    // 2. Plain directories without an extension; "." is left out, ".." is kept. From the same
    // reading of the directory: a large directory takes longer to read than to search.
    for (int found = find_again("*.", ATTR_DIRECTORY, &record);
         found == 0 && entry_table.size() < ENTRY_LIMIT; found = find_next(&record))
        if (record.attrib == ATTR_DIRECTORY && record.name != ".")
            entry_table.push_back({record.name, ATTR_DIRECTORY});
    // 3.
    int n = static_cast<int>(entry_table.size());
    if (n < 256) entry_table.resize(256, BrowserEntry{"", 0});
    return n;
}

// Rows are 12 pixels apart and their text cells 16 high, so each cell covers the top of the next
// row: they are drawn together, all backgrounds before any glyph.
void rows_draw(int top) {
    std::string texts[LIST_ROWS];
    TextLine lines[LIST_ROWS];
    for (int i = 0; i < LIST_ROWS; i++) {
        size_t e = static_cast<size_t>(top + i);
        texts[i] = name_display(e < entry_table.size() ? entry_table[e].name : "", LIST_COLUMNS);
        lines[i] = {texts[i].c_str(), LIST_X, static_cast<int16_t>(LIST_Y + ROW_STEP * i)};
    }
    print_lines(lines, LIST_ROWS);
}

static void row_recolor(int row, uint8_t from, uint8_t to) {
    if (row == NO_SELECTION) return;
    int16_t y = static_cast<int16_t>(LIST_Y + ROW_STEP * row);
    recolor_rect(LIST_X, y, LIST_X + 8 * LIST_COLUMNS - 1, static_cast<int16_t>(y + 11), from, to);
}

void row_highlight(int row) { row_recolor(row, UI_BACKGROUND, UI_GREEN); }
void row_unhighlight(int row) { row_recolor(row, UI_GREEN, UI_BACKGROUND); }

bool browser_click() {
    left_held = 1;
    dialog_reason_clear();   // the reason a file was refused shows until the next click
    // 1.
    if (mouse_in(HIT_CANCEL)) return true;
    // 2.
    if (mouse_in(HIT_LOAD)) return browser_load();
    // 3.
    if (mouse_in(HIT_LIST)) {
        cursor_hide();
        if (list_sel != NO_SELECTION) row_unhighlight(list_sel);
        list_sel = static_cast<int16_t>((mouse_y - LIST_Y) / ROW_STEP);
        if (list_sel >= entry_count) list_sel = NO_SELECTION;
        row_highlight(list_sel);
        cursor_show();
        return false;
    }
    // 4. and 5. Clearing the latch makes a held arrow scroll one row a pass.
    if (mouse_in(HIT_UP)) {
        if (list_top == 0) return false;
        list_top--;
        rows_draw(list_top);
        list_sel = NO_SELECTION;
        left_held = 0;
        delay_ms(50);
        return false;
    }
    if (mouse_in(HIT_DOWN)) {
        if (entry_count < LIST_ROWS || list_top == entry_count - LIST_ROWS) return false;
        list_top++;
        rows_draw(list_top);
        list_sel = NO_SELECTION;
        left_held = 0;
        delay_ms(50);
        return false;
    }
    // 6.
    return false;
}

bool browser_load() {
    // 1.
    if (list_sel == NO_SELECTION) return false;
    // 2. A copy: listing again replaces the table.
    BrowserEntry entry = entry_table[list_top + list_sel];
    // 3. saved_under is kept, so closing still gives back what lay under the dialog at opening.
    if (entry.attrib == ATTR_DIRECTORY) {
        change_dir(entry.name.c_str());
        cursor_hide();
        browser_draw();
        browser_list();
        cursor_show();
        return false;
    }
    // 4.2
    view_frame_hide();
    // 4.3 A file that does not load changes nothing, not even the name: the dialog stays open and
    // says why.
    if (const char* refused = pcx_load(entry.name.c_str(), page_x, page_y)) {
        view_frame_show();
        cursor_show();
        dialog_reason_show(refused);
        return false;
    }
    // 4.1
    file_name = entry.name;
    // 4.4
    size_t dot = file_name.rfind('.');
    if (dot != std::string::npos) file_name.resize(dot);
    // 4.5
    file_name_show();
    // 4.6
    rgb_panel_refresh();
    zoom_redraw();
    view_frame_show();
    cursor_show();
    // 4.7
    return true;
}

// The whole room of the top line is blanked, as names may be longer than 8.3.
void file_name_show() {
    print_at(std::string(FILE_NAME_COLUMNS, ' ').c_str(), 516, 0);
    print_at(name_display(file_name, FILE_NAME_COLUMNS).c_str(), 516, 0);
}

void browser_reset() {
    entry_table.clear();
    entry_count = 0;
    list_top = 0;
    list_sel = NO_SELECTION;
    std::memset(saved_under, 0, sizeof saved_under);
    file_name = "NONAME";
}
