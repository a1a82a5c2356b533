// File browser dialog: lists PCX files and subdirectories, walks the tree, loads a picture. The
// other file dialogs (Ctrl+O, the save dialog) are this dialog with another look and listing.
#pragma once
#include <cstdint>
#include <string>

#include "doc/page_file.h"
#include "files/file_list.h"
#include "ui/name_display.h"
#include "ui/top_line.h"   // file_name_show, file_name_note

extern uint8_t saved_under[4 + 204 * 100];

void file_browser();
// Ctrl+O: the file browser listing PNG pictures too.
void file_open();
// Runs the file dialog `kind` (file_list.h) as the file browser, its LOAD handing the chosen
// file's name to `load`: nullptr closes the dialog; a short text goes into the reason band, and
// the dialog stays open, as for a refused picture.
void file_dialog(int kind, const char* (*load)(const char* name));
void browser_open();
void browser_close();
bool browser_click();   // true: close
bool browser_load();    // true: close
void browser_reset();

// Ctrl+O's switch in its caption line: a picture loaded through that dialog is imported into
// banks (files/bank_import.h), dithered or not, or converted onto the palette as it stands
// (files/bank_fixed.h). Kept for the run; each press takes the next.
enum OpenBanks { OPEN_BANKS_OFF, OPEN_BANKS, OPEN_BANKS_DITHER, OPEN_BANKS_KEEP };
constexpr int OPEN_BANKS_STATES = 4;
extern int open_banks;

// Step 2 of browser_open: the dialog's frame, buttons and caption.
void browser_draw();
// The dialog drawn again over itself, listing the current directory from the top, nothing
// selected (after a change of directory); the cursor comes down around it.
void browser_redraw();
