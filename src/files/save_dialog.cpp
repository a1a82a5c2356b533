#include "files/save_dialog.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "doc/file_stamps.h"
#include "files/browser.h"
#include "files/dialog_reason.h"
#include "files/picture_file.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/safe_write.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "platform/text.h"
#include "ui/colors.h"
#include "ui/cursor.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/undo.h"

std::string save_name;

// The first SAVE of a name that is taken asks, and only the next SAVE, with the question still
// shown, writes over the file.
static bool replace_asked;
// A file changed on the disk since this editor knew it is told of (CHANGED) before REPLACE? is asked.
static bool changed_told;
static bool saved;

inline constexpr char REPLACE[] = "REPLACE?";

// The name line: the end of a long name, white on black so that it reads as the place keys go.
constexpr int16_t NAME_X = DIALOG_CAPTION_X, NAME_Y = DIALOG_CAPTION_Y;
constexpr int NAME_COLUMNS = 10;
constexpr ScreenRect NAME_LINE = {NAME_X, NAME_Y, 8 * NAME_COLUMNS, 16};

// The name the dialog opens with is selected, on green as a selected row: the first character
// typed replaces it, while Backspace or a click on the line keeps it for editing.
static bool name_selected;

static void name_line_draw() {
    cursor_hide();
    draw_text(NAME_X, NAME_Y, name_display_tail(save_name, NAME_COLUMNS).c_str(), UI_TEXT,
              name_selected ? UI_GREEN : UI_BLACK);
    cursor_show();
}

// What SAVE does with the name.
static SaveDialogHooks hooks;


// SAVE, on a click or Enter: a selected directory is entered, as LOAD does; otherwise the name
// line's file is written in the listed directory. True: it was written.
static bool save_press() {
    bool asked = replace_asked;
    replace_asked = false;
    dialog_reason_clear();
    if (list_sel != NO_SELECTION) {
        BrowserEntry entry = entry_table[list_top + list_sel];   // a copy: listing again replaces it
        if (entry.attrib == ATTR_DIRECTORY) {
            change_dir(entry.name.c_str());
            browser_redraw();
            if (hooks.draw) hooks.draw();
            name_line_draw();
            return false;
        }
    }
    // A plain name: the dialog writes nowhere but in the directory it lists.
    if (save_name.empty() || save_name == "." || save_name == ".." || save_name.find('/') != std::string::npos) {
        dialog_reason_show(BAD_NAME);
        return false;
    }
    size_t dot = save_name.rfind('.');
    if ((dot == std::string::npos || dot == 0) && dialog_looks[dialog_kind].extension) {
        save_name += dialog_looks[dialog_kind].extension;
        name_line_draw();
    }
    // A directory of that name is not asked about: writing refuses it.
    struct stat st;
    bool taken = false;
    if (hooks.check) {
        if (const char* refused = hooks.check(save_name.c_str(), &taken)) {
            dialog_reason_show(refused);
            return false;
        }
    } else {
        taken = stat(save_name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
    if (!asked && taken) {
        if (!changed_told && hooks.changed && hooks.changed(save_name.c_str())) {
            dialog_reason_show(SAVE_CHANGED);
            changed_told = true;
            return false;
        }
        dialog_reason_show(REPLACE);
        replace_asked = true;
        return false;
    }
    // The view frame is up on the main screen only: over the map screen the cursor alone comes off.
    bool frame = view_frame_up;
    if (frame) view_frame_hide();
    else cursor_hide();
    last_fault = {};
    const char* failed = hooks.write(save_name.c_str());
    if (frame) view_frame_show();
    cursor_show();
    if (failed) {
        dialog_reason_show(failed);
        dialog_fault_report(failed, "cannot write", save_name.c_str());
        return false;
    }
    return saved = true;
}

// A changed name asks again before it replaces a file, and a selected row no longer stands for it.
static void name_changed() {
    name_selected = false;
    replace_asked = changed_told = false;
    dialog_reason_clear();
    cursor_hide();
    list_select(NO_SELECTION);
    cursor_show();
    name_line_draw();
}

// Backspace takes the name's last character off.
static void name_backspace() {
    if (save_name.empty()) return;
    // A whole UTF-8 character, as a name from the list may hold: its continuation bytes and the
    // byte that leads them. A stray continuation byte goes alone.
    size_t n = 0;
    while (n < 3 && n < save_name.size() && (save_name[save_name.size() - 1 - n] & 0xC0) == 0x80) n++;
    bool led = n > 0 && n < save_name.size() && (save_name[save_name.size() - 1 - n] & 0xC0) == 0xC0;
    save_name.erase(save_name.size() - (led ? n + 1 : 1));
    name_changed();
}

// The text a key typed goes on the end of the name, character by character while the name has
// room: any character but the controls (C0, DEL, C1) and the grid-step key's ` and ~; bytes that
// are no UTF-8 are dropped. Over a selected name, the first character replaces it.
static void name_type(const std::string& text) {
    bool typed = false;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const int len = utf8_decode(text, i, &cp);
        if (len == 0) {
            i++;
            continue;
        }
        const bool takes = cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && cp != '`' && cp != '~';
        if (takes) {
            if (name_selected && !typed) save_name.clear();
            if (save_name.size() + len > SAVE_NAME_MAX) break;
            save_name += text.substr(i, len);
            typed = true;
        }
        i += len;
    }
    if (typed) name_changed();
}
// A click, by area: SAVE, CANCEL (true: close), a row (a file's name goes to the name line), the
// arrows.
static bool save_click() {
    left_held = 1;
    if (dialog_hit(AREA_ACTION)) return save_press();
    replace_asked = changed_told = false;
    dialog_reason_clear();
    if (dialog_hit(AREA_CANCEL)) return true;
    if (!list_click()) {
        if (!arrows_click() && hooks.click) hooks.click();
    } else if (list_sel != NO_SELECTION && entry_table[list_top + list_sel].attrib != ATTR_DIRECTORY) {
        save_name = entry_table[list_top + list_sel].name;
        name_selected = false;
        name_line_draw();
    }
    if (name_selected && inside(NAME_LINE, mouse_x, mouse_y)) {
        name_selected = false;
        name_line_draw();
    }
    return false;
}

// The pass's key: the list's keys, Enter for SAVE, then the name's keys. True: close.
static bool save_key() {
    if (list_scroll_input()) return false;
    if (key_code == KEY_ENTER) return save_press();
    if (key_code == KEY_BACKSPACE) name_backspace();
    else if (!key_text.empty()) name_type(key_text);
    return false;
}

bool save_dialog(int kind, const std::string& name, const char* reason, const SaveDialogHooks& with) {
    dialog_kind = kind;
    hooks = with;
    save_name = name;
    name_selected = !save_name.empty();
    replace_asked = saved = false;
    changed_told = reason == SAVE_CHANGED;
    browser_open();
    if (hooks.draw) hooks.draw();
    name_line_draw();
    if (reason) dialog_reason_show(reason);
    for (;;) {
        poll_input();
        if (left_button == 1 && left_held == 0 && save_click()) break;
        if (left_button == 0) left_held = 0;
        if (key_code == KEY_ESC || save_key()) break;
    }
    // The key that closed the dialog is not for the main loop.
    key_code = 0;
    browser_close();
    dialog_kind = DIALOG_LOAD;
    hooks = SaveDialogHooks{};
    return saved;
}

bool save_dialog(int kind, const std::string& name, const char* reason, const char* (*write)(const char* name)) {
    SaveDialogHooks with;
    with.write = write;
    return save_dialog(kind, name, reason, with);
}

static bool page_file_changed(const char* name) { return file_changed(name); }

// The page's save dialog: the picture written, a file changed on the disk told of first.
static bool page_dialog(const char* reason) {
    SaveDialogHooks with;
    with.write = picture_save;
    with.changed = page_file_changed;
    return save_dialog(DIALOG_SAVE, file_name + file_extension, reason, with);
}

// The page's file is now the one written, and the name it took is no step to undo. A palette file
// holds no page: the page keeps its file, and Ctrl+S still writes the picture.
static void page_saved() {
    if (codec_is_palette(codec_for_name(save_name, CODEC_SAVE))) {
        file_name_note("SAVED");
        return;
    }
    page_file_take(save_name, codec_for_name(save_name, CODEC_SAVE), true);
    file_name_show();
    undo_file_saved();
}

void save_as() {
    if (page_dialog(nullptr)) page_saved();
}

void save() {
    // Why Ctrl+S asks: a page without a file needs a name; one that does not hold its file, or
    // whose file someone else wrote since, would lose what the file holds.
    const char* reason = nullptr;
    if (!page_file.empty() && !page_file_exact) reason = SAVE_NOT_EXACT;
    else if (!page_file.empty() && file_changed(page_file)) reason = SAVE_CHANGED;
    else if (!page_file.empty()) {
        view_frame_hide();
        last_fault = {};
        reason = picture_save(page_file.c_str());
        view_frame_show();
        cursor_show();
        if (!reason) {
            file_name_note("SAVED");
            undo_files_match();
            return;
        }
        dialog_fault_report(reason, "cannot write", page_file.c_str());
    }
    if (page_dialog(reason)) page_saved();
}

void save_dialog_reset() {
    save_name.clear();
    replace_asked = changed_told = saved = name_selected = false;
    hooks = SaveDialogHooks{};
}
static const StartValues save_dialog_start_values(save_dialog_reset);
