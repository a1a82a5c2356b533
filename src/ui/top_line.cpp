#include "ui/top_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "doc/page_file.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/name_display.h"
#include "ui/cell_banks.h"
#include "ui/console_view.h"
#include "ui/selection.h"

int16_t cursor_page_x, cursor_page_y;

// The note on the top line, and the polls it has still to stay.
static int note_polls;
constexpr int NOTE_POLLS = 120;
// Whether a selected entry's name stands in the file name's place.
static bool stand_in_shown;

void status_update() {
    char text[32];
    std::snprintf(text, sizeof text, "%03d", (int)mouse_x);
    print_at(text, STATUS_X, TOP_LINE_Y);
    std::snprintf(text, sizeof text, "%03d", (int)mouse_y);
    print_at(text, STATUS_Y_X, TOP_LINE_Y);
    std::snprintf(text, sizeof text, "%03d", (int)cursor_page_x);
    print_at(text, STATUS_XX, TOP_LINE_Y);
    std::snprintf(text, sizeof text, "%03d", (int)cursor_page_y);
    print_at(text, STATUS_YY, TOP_LINE_Y);
    std::snprintf(text, sizeof text, "%03d:%02Xh", (int)draw_color, (unsigned)(draw_color & 0xFF));
    print_at(text, STATUS_COLOR_X, TOP_LINE_Y);
    memory_field_draw();
}

void memory_field_draw() {
    char text[32];
    // While F6's cell is in view, the field names it: its column and row, where it comes among the
    // bad cells and how many there are ("12,7 3/37"), the count left out where the whole does not
    // fit the field's room. Else, while the console's view is on, the budget takes the field; else,
    // while the bank overlay is on, its count of bad cells, as wide as the free memory. The rest of
    // the room is blanked after any of them.
    if (bank_overlay_on || bad_cell_shown >= 0) bank_cells_update();
    if (shown_cell_in_view()) {
        const int i = bad_cell_shown, rank = bad_cell_rank(i);
        std::snprintf(text, sizeof text, "%d,%d %d/%d", i % PAGE_CELLS, i / PAGE_CELLS, rank, bad_cell_count);
        if (std::strlen(text) > STATUS_MEMORY_COLUMNS)
            std::snprintf(text, sizeof text, "%d,%d %d", i % PAGE_CELLS, i / PAGE_CELLS, rank);
    } else if (console_view_on) {
        budget_text(budget, STATUS_MEMORY_COLUMNS, text, sizeof text);
    } else if (bank_overlay_on) {
        std::snprintf(text, sizeof text, "BAD %-6d", bad_cell_count);
    } else {
        std::snprintf(text, sizeof text, "MEM:%05dK", (int)(free_memory() / 1024));
    }
    char field[STATUS_MEMORY_COLUMNS + 1];
    std::snprintf(field, sizeof field, "%-*s", STATUS_MEMORY_COLUMNS, text);
    print_at(field, STATUS_MEMORY_X, TOP_LINE_Y);
}

// The whole room of the top line is blanked, as names may be longer than 8.3.
void file_name_show() {
    print_at(std::string(FILE_NAME_COLUMNS, ' ').c_str(), FILE_NAME_X, TOP_LINE_Y);
    print_at(name_display(file_name, FILE_NAME_COLUMNS).c_str(), FILE_NAME_X, TOP_LINE_Y);
    stand_in_shown = false;
}

void file_name_note(const std::string& text, const std::string& tail) {
    const int lead = std::min<int>(static_cast<int>(text.size()), FILE_NAME_COLUMNS);
    const std::string shown = tail.empty() ? name_display(text, FILE_NAME_COLUMNS)
                                           : name_display(text, lead) + name_display_tail(tail, FILE_NAME_COLUMNS - lead);
    print_at(shown.c_str(), FILE_NAME_X, TOP_LINE_Y);
    note_polls = NOTE_POLLS;
    stand_in_shown = false;
}

// name_display_tail pads to the whole place, so a shorter name covers a longer one.
void file_name_stand_in(const std::string& name) {
    print_at(name_display_tail(name, FILE_NAME_COLUMNS).c_str(), FILE_NAME_X, TOP_LINE_Y);
    note_polls = 0;
    stand_in_shown = true;
}

void file_name_stand_in_end() {
    if (stand_in_shown) file_name_show();
}

void file_name_note_tick() {
    if (note_polls > 0 && --note_polls == 0) file_name_show();
}

void snap_selector_draw() {
    print_at(" 1D  8D 16D", SNAP_SELECTOR.x, SNAP_SELECTOR.y);
    recolor_rect(snap_option(snap_step == 1 ? 0 : snap_step == 8 ? 1 : 2), UI_BACKGROUND, UI_GREEN);
}

void status_reset() {
    cursor_page_x = cursor_page_y = 0;
    note_polls = 0;
    stand_in_shown = false;
}
static const StartValues status_start_values(status_reset);
