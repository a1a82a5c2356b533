/*
 * Draws and wipes the reason band, hiding the cursor before touching the screen and showing it
 * again afterwards, and reports write faults on the console.
 */
#include "files/dialog_reason.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "platform/safe_write.h"
#include "platform/services.h"
#include "ui/cursor.h"
#include "ui/draw.h"

// Leaves the cursor alone, so callers hide it first.
static void band_clear() {
    set_color(UI_BACKGROUND);
    fill_rect(DIALOG_REASON);
}

void dialog_reason_show(const char* text) {
    cursor_hide();
    band_clear();
    // Cut to the band's columns; a shorter text is drawn whole.
    draw_text(DIALOG_REASON.x, REASON_TEXT_Y, std::string(text).substr(0, REASON_COLUMNS).c_str(), UI_RED, UI_BACKGROUND);
    cursor_show();
}

void dialog_fault_report(const char* reason, const char* doing, const char* name) {
    if (std::strcmp(reason, WRITE_ERROR) != 0) return;
    std::fprintf(console_err, "veldine: %s '%s': %s\n", doing, last_fault.path.empty() ? name : last_fault.path.c_str(),
                 fault_text(reason).c_str());
}

void dialog_reason_clear() {
    cursor_hide();
    band_clear();
    cursor_show();
}
