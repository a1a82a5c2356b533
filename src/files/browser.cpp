#include "files/browser.h"

#include <cstring>

#include "doc/console.h"
#include "files/bank_fixed.h"
#include "files/dialog_reason.h"
#include "files/page_load.h"
#include "files/palette_file.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/options.h"
#include "platform/safe_write.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

uint8_t saved_under[4 + 204 * 100];
int open_banks;

// The switch's text, padded so that a shorter one covers a longer.
static const char* const open_banks_text[OPEN_BANKS_STATES] = {"BANKS OFF ", "BANKS     ", "BANKS+DITH", "BANKS+KEEP"};
static void open_banks_draw() { print_at(open_banks_text[open_banks], DIALOG_BANKS_SWITCH.x, DIALOG_BANKS_SWITCH.y); }

void file_browser() {
    // 1. The dialog opens over what it saves.
    browser_open();
    // 2. Besides the clicks, the wheel and the paging keys scroll the list, a typed letter
    // selects the next entry that begins with it, and Enter is LOAD.
    do {
        poll_input();
        if (left_button == 1 && left_held == 0 && browser_click()) break;
        if (left_button == 0) left_held = 0;
        if (key_code == KEY_ENTER) {
            dialog_reason_clear();
            if (browser_load()) break;
        }
        if (!list_scroll_input() && key_code > ' ' && key_code < 127) list_jump(key_code);
    } while (key_code != KEY_ESC);
    // 3. The key that closed the dialog (Esc, Enter) must not reach the main loop too.
    key_code = 0;
    // 4. What lay under the dialog comes back.
    browser_close();
}

static const char* picture_file_load(const char* name);
// What LOAD does with a file of the open dialog.
static const char* (*file_loader)(const char* name) = picture_file_load;

void file_dialog(int kind, const char* (*load)(const char* name)) {
    dialog_kind = kind;
    file_loader = load;
    file_browser();
    dialog_kind = DIALOG_LOAD;
    file_loader = picture_file_load;
}

void file_open() { file_dialog(DIALOG_OPEN, picture_file_load); }

void browser_draw() {
    set_color(UI_BACKGROUND);
    fill_rect(DIALOG);
    set_color(UI_FRAME);
    fill_rect(DIALOG_TOP_EDGE);
    fill_rect(DIALOG_LEFT_EDGE);
    set_color(UI_SHADOW);
    fill_rect(DIALOG_BOTTOM_EDGE);
    fill_rect(DIALOG_RIGHT_EDGE);
    const DialogLook& look = dialog_looks[dialog_kind];
    print_at(look.action, DIALOG_ACTION.x, DIALOG_ACTION.y);
    print_at("CANCEL", DIALOG_CANCEL.x, DIALOG_CANCEL.y);
    draw_icon(DIALOG_UP, ICON_ARROW_UP);
    draw_icon(DIALOG_DOWN, ICON_ARROW_DOWN);
    if (look.icon) draw_icon(DIALOG_CAPTION_ICON_X, DIALOG_CAPTION_Y, ICON_ARROW_RIGHT);
    if (look.caption) print_at(look.caption, DIALOG_CAPTION_X, DIALOG_CAPTION_Y);
    if (dialog_kind == DIALOG_OPEN) open_banks_draw();
}

// Step 3 of browser_open: a fresh listing shown from the top, nothing selected.
static void browser_list() {
    list_sel = NO_SELECTION;
    list_top = 0;
    entry_count = static_cast<int16_t>(file_list());
    rows_draw(0);
    file_name_stand_in_end();
}

void browser_redraw() {
    cursor_hide();
    browser_draw();
    browser_list();
    cursor_show();
}

void browser_open() {
    // 1. Wheel turns from before the dialog opened are not for its list.
    mouse_wheel_take();
    cursor_hide();
    get_block(DIALOG.x, DIALOG.y, DIALOG.w, DIALOG.h, saved_under);
    // 2. The frame, the buttons and the caption.
    browser_draw();
    // 3. The current directory's listing, from its top.
    browser_list();
    // 4. The cursor back over the dialog.
    cursor_show();
}

void browser_close() {
    cursor_hide();
    put_block(DIALOG.x, DIALOG.y, saved_under);
    // The file's name again where a selected entry's stood.
    file_name_stand_in_end();
    cursor_show();
}

bool browser_click() {
    left_held = 1;
    dialog_reason_clear();   // the reason a file was refused shows until the next click
    // 1. CANCEL closes the dialog.
    if (dialog_hit(AREA_CANCEL)) return true;
    // 2. LOAD takes the selected entry.
    if (dialog_hit(AREA_ACTION)) return browser_load();
    // Ctrl+O's banks switch takes the next setting.
    if (dialog_kind == DIALOG_OPEN && inside(DIALOG_BANKS_SWITCH, mouse_x, mouse_y)) {
        open_banks = (open_banks + 1) % OPEN_BANKS_STATES;
        cursor_hide();
        open_banks_draw();
        cursor_show();
        return false;
    }
    // 3. to 6. A row, the arrows, or nothing.
    if (!list_click()) arrows_click();
    return false;
}

bool browser_load() {
    // 1. Nothing selected, nothing to load.
    if (list_sel == NO_SELECTION) return false;
    // 2. A copy: listing again replaces the table.
    BrowserEntry entry = entry_table[list_top + list_sel];
    // 3. saved_under is kept, so closing still gives back what lay under the dialog at opening.
    if (entry.attrib == ATTR_DIRECTORY) {
        change_dir(entry.name.c_str());
        browser_redraw();
        return false;
    }
    // 4. A file that does not load changes nothing, not even the name: the dialog stays open and
    // says why.
    last_fault = {};
    if (const char* refused = file_loader(entry.name.c_str())) {
        dialog_reason_show(refused);
        dialog_fault_report(refused, "cannot load", entry.name.c_str());
        return false;
    }
    // 4.7 Loaded: the dialog closes.
    return true;
}

// Steps 4.1 to 4.6 of LOAD for a picture. The file is read whole before anything changes on the
// screen; Alt+L takes PCX pictures only, Ctrl+O PNG pictures too, into banks when its switch says so,
// and palette files, whose colours replace the user colours under the page as it stands.
static const char* picture_file_load(const char* name) {
    if (dialog_kind == DIALOG_OPEN && palette_file_named(name)) return palette_file_load(name);
    static Picture picture;
    bool banks = dialog_kind == DIALOG_OPEN && open_banks != OPEN_BANKS_OFF;
    BankLoad how;
    how.dither = open_banks == OPEN_BANKS_DITHER, how.keep = open_banks == OPEN_BANKS_KEEP, how.banks = host_options.banks;
    const char* refused = banks ? picture_read_banks(name, console_current, how, &picture)
                                : picture_read(name, dialog_kind == DIALOG_LOAD ? PICTURES_PLAIN : PICTURES_ANY, &picture);
    if (refused) return refused;
    // 4.2 The view frame comes off the page before the picture goes on it.
    view_frame_hide();
    // 4.1, 4.3 to 4.6: the picture onto the page and its colours into the user colours; the name,
    // its extension cut, and the file Ctrl+S writes to; the new name on the top line; the panels
    // and the zoom window show the new colours and pixels.
    page_load(picture, picture_file(picture, name), true);
    // Colours kept that the console does not show are told, not changed.
    if (banks && how.keep)
        if (int n = bank_fixed_unshown(picture, console_current))
            file_name_note(std::to_string(n) + " OFF " + consoles[console_current].label);
    view_frame_show();
    cursor_show();
    return nullptr;
}

void browser_reset() {
    file_loader = picture_file_load;   // a run may end inside a dialog of another kind
    open_banks = OPEN_BANKS_OFF;
    std::memset(saved_under, 0, sizeof saved_under);
}
static const StartValues browser_start_values(browser_reset);
