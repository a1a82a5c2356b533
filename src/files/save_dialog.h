// The save dialog: the file dialog in the load dialog's place and style, with SAVE in LOAD's
// place and, in the type caption's, a line showing the name being typed.
#pragma once
#include <string>

// The name line's text, and the longest name the keys type.
extern std::string save_name;
constexpr size_t SAVE_NAME_MAX = 64;

// Alt+S: the page saved under a name the user gives, in the listed directory, in the format its
// extension asks for (files/codecs.h: ".PNG" a PNG, else a PCX), or with a palette file's
// extension (.PAL, .GPL, .ACT) the palette alone; it opens with file_name and its extension. After
// a save of the page the page's file is the one written; a palette file never becomes it.
void save_as();
// Ctrl+S: the page written over its file without asking; Save as when it has none, when its load
// kept less than the file holds, or, saying why, when the file cannot be written.
void save();

// What a save dialog does with a name beyond listing and taking it.
struct SaveDialogHooks {
    // Writes the file `name` (see save_dialog): nullptr, or the short reason to show.
    const char* (*write)(const char* name) = nullptr;
    // Before REPLACE? is asked: nullptr when `name` may be written, with *taken whether that
    // replaces a file; else the short reason to show instead of writing. nullptr: *taken is
    // whether a file `name` exists.
    const char* (*check)(const char* name, bool* taken) = nullptr;
    // Whether a file `name` would replace holds other bytes than this editor last read or wrote
    // there: the first SAVE then says CHANGED, and only the next asks REPLACE?. nullptr: never.
    bool (*changed)(const char* name) = nullptr;
    // Draws what the dialog shows beyond the file dialog's own parts, each time those are drawn.
    void (*draw)() = nullptr;
    // A press on none of the dialog's own areas.
    void (*click)() = nullptr;
};

// Why a save dialog opened in Ctrl+S's place, or what it says before REPLACE?.
inline constexpr char SAVE_CHANGED[] = "CHANGED";      // the file was written by someone else since
inline constexpr char SAVE_NOT_EXACT[] = "NOT EXACT";  // the page does not hold the file as it is

// Runs a save dialog (`kind`, see file_list.h) opened with the name `name`, and `reason` in the
// reason band unless it is nullptr (SAVE_CHANGED: the change is told, and the first SAVE over the
// file asks REPLACE?). SAVE hands the name (of a file in the current directory, with
// the kind's extension added when it had none and the kind has one) to `hooks.write`, with the
// cursor and the view frame off the screen: nullptr closes the dialog, a short text goes into the
// reason band and keeps it open. Returns true when it wrote, with the name written in save_name;
// false on CANCEL or Esc.
bool save_dialog(int kind, const std::string& name, const char* reason, const SaveDialogHooks& hooks);
bool save_dialog(int kind, const std::string& name, const char* reason, const char* (*write)(const char* name));

void save_dialog_reset();
