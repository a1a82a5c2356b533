#include "files/file_list.h"

#include <algorithm>
#include <cstring>

#include "files/codecs.h"
#include "ui/name_display.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/top_line.h"

std::vector<BrowserEntry> entry_table;
int16_t entry_count;
int16_t list_top, list_sel;
int dialog_kind;

const DialogLook dialog_looks[] = {
    {"LOAD", " PCX", true, CODEC_PLAIN, {}, nullptr},                // Alt+L
    {"LOAD", nullptr, false, CODEC_OPEN | CODEC_PALETTE, {}, nullptr},   // Ctrl+O: its caption is the banks switch
    {"SAVE", nullptr, false, CODEC_SAVE, {}, ".PCX"},                // its name line is in the caption's place
    {"LOAD", " TMX", true, 0, {"*.TMX", nullptr}, nullptr},          // LOAD on the map screen
    {"SAVE", nullptr, false, 0, {"*.TMX", "*.BIN"}, ".TMX"},         // SAVE on the map screen
    {"EXPORT", nullptr, false, 0, {"*.CHR", nullptr}, nullptr},      // Ctrl+E: NAME is the name line's, cut at its dot
};

constexpr int WHEEL_ROWS = 3;
constexpr int PAGE_ROWS = 6;

// Click areas in the order of DialogArea.
static const ScreenRect hit_areas[5] = {DIALOG_CANCEL, DIALOG_ACTION, DIALOG_LIST, DIALOG_UP, DIALOG_DOWN};

bool dialog_hit(int area) {
    ScreenRect r = hit_areas[area];
    if (area == AREA_ACTION) r.w = (int16_t)(8 * std::strlen(dialog_looks[dialog_kind].action));
    return inside(r, mouse_x, mouse_y);
}

int file_list() {
    entry_table.clear();
    find_record record{};
    // 1. Pictures (and directories named like them), in the order the search gives them; a second
    // kind of picture is merged in, so the files stay in that order. One reading of the directory
    // serves every search.
    const DialogLook& look = dialog_looks[dialog_kind];
    std::vector<const char*> patterns;
    for (int c = 0; c < codec_count; c++)
        for (const char* pattern : codecs[c].patterns)
            if ((codecs[c].uses & look.codecs) && pattern) patterns.push_back(pattern);
    for (const char* pattern : look.patterns)
        if (pattern) patterns.push_back(pattern);
    for (size_t p = 0; p < patterns.size(); p++) {
        size_t before = entry_table.size();
        for (int found = p == 0 ? find_first(patterns[p], ATTR_DIRECTORY, &record)
                                : find_again(patterns[p], ATTR_DIRECTORY, &record);
             found == 0 && entry_table.size() < ENTRY_LIMIT; found = find_next(&record))
            entry_table.push_back({record.name, record.attrib});
        std::inplace_merge(entry_table.begin(), entry_table.begin() + before, entry_table.end(),
                           [](const BrowserEntry& a, const BrowserEntry& b) { return a.name < b.name; });
    }
    // 2. Plain directories without an extension; "." is left out, ".." is kept. From the same
    // reading of the directory: a large directory takes longer to read than to search.
    for (int found = find_again("*.", ATTR_DIRECTORY, &record);
         found == 0 && entry_table.size() < ENTRY_LIMIT; found = find_next(&record))
        if (record.attrib == ATTR_DIRECTORY && record.name != ".")
            entry_table.push_back({record.name, ATTR_DIRECTORY});
    // 3. Entries past the last one found hold the empty name.
    int n = static_cast<int>(entry_table.size());
    if (n < 256) entry_table.resize(256, BrowserEntry{"", 0});
    return n;
}

// Rows are 12 pixels apart and glyph cells 16 high: each row shows its glyphs' rows 2 to 13, cut
// rather than scaled, so that no row draws into the next one or past the list's columns, whatever
// the name's characters.
constexpr int ROW_GLYPH_FIRST = 2;

void rows_draw(int top) {
    for (int i = 0; i < LIST_ROWS; i++) {
        size_t e = static_cast<size_t>(top + i);
        const std::string text = name_display(e < entry_table.size() ? entry_table[e].name : "", LIST_COLUMNS);
        const ScreenRect row = dialog_row(i);
        const uint8_t colour = get_color();
        set_color(UI_BACKGROUND);
        fill_rect(row);
        set_color(colour);
        draw_text_cut(row.x, row.y, text.c_str(), UI_TEXT, UI_BACKGROUND, ROW_GLYPH_FIRST, row.h, row.x2());
    }
}

static void row_recolor(int row, uint8_t from, uint8_t to) {
    if (row == NO_SELECTION) return;
    recolor_rect(dialog_row(row), from, to);
}

void row_highlight(int row) { row_recolor(row, UI_BACKGROUND, UI_GREEN); }
void row_unhighlight(int row) { row_recolor(row, UI_GREEN, UI_BACKGROUND); }

void list_select(int row) {
    if (list_sel != NO_SELECTION) row_unhighlight(list_sel);
    list_sel = static_cast<int16_t>(row);
    row_highlight(list_sel);
    if (list_sel != NO_SELECTION) file_name_stand_in(entry_table[list_top + list_sel].name);
    else file_name_stand_in_end();
}

bool list_click() {
    if (!dialog_hit(AREA_LIST)) return false;
    int row = (mouse_y - DIALOG_LIST.y) / DIALOG_ROW_STEP;
    cursor_hide();
    list_select(row < entry_count ? row : NO_SELECTION);
    cursor_show();
    return true;
}

// Clearing the latch makes a held arrow scroll one row a pass.
bool arrows_click() {
    if (dialog_hit(AREA_UP)) {
        if (list_top == 0) return true;
        list_top--;
    } else if (dialog_hit(AREA_DOWN)) {
        if (entry_count < LIST_ROWS || list_top == entry_count - LIST_ROWS) return true;
        list_top++;
    } else {
        return false;
    }
    rows_draw(list_top);
    list_sel = NO_SELECTION;
    file_name_stand_in_end();
    left_held = 0;
    delay_ms(50);
    return true;
}

static int last_top() { return std::max(0, entry_count - LIST_ROWS); }

void list_scroll(int top) {
    top = std::clamp(top, 0, last_top());
    if (top == list_top) return;
    list_top = static_cast<int16_t>(top);
    list_sel = NO_SELECTION;
    // The cursor may lie on the rows, unlike on the arrows.
    cursor_hide();
    rows_draw(list_top);
    file_name_stand_in_end();
    cursor_show();
}

bool list_scroll_input() {
    if (int notches = mouse_wheel_take()) list_scroll(list_top + WHEEL_ROWS * notches);
    struct KeyMove { uint16_t key; int top; };
    const KeyMove moves[] = {
        {KEY_PAGE_UP, list_top - PAGE_ROWS}, {KEY_PAGE_DOWN, list_top + PAGE_ROWS},
        {KEY_HOME, 0}, {KEY_END, last_top()},
    };
    for (const KeyMove& m : moves)
        if (key_code == m.key) {
            list_scroll(m.top);
            key_code = 0;
            return true;
        }
    return false;
}

static int ascii_lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

void list_jump(int key) {
    key_code = 0;
    int from = list_sel != NO_SELECTION ? list_top + list_sel + 1 : list_top;
    for (int i = 0; i < entry_count; i++) {
        int e = (from + i) % entry_count;
        const std::string& name = entry_table[e].name;
        if (name.empty() || ascii_lower(static_cast<unsigned char>(name[0])) != ascii_lower(key)) continue;
        // The entry in view, as near the top as the end of the list allows.
        if (e < list_top || e >= list_top + LIST_ROWS) list_scroll(std::min(e, last_top()));
        cursor_hide();
        list_select(e - list_top);
        cursor_show();
        return;
    }
}

void file_list_reset() {
    entry_table.clear();
    entry_count = 0;
    list_top = 0;
    list_sel = NO_SELECTION;
    dialog_kind = DIALOG_LOAD;
}
static const StartValues file_list_start_values(file_list_reset);
