#include "files/dialog_reason.h"

#include <string>

#include "platform/display.h"
#include "ui/cursor.h"
#include "ui/draw.h"

static void band_clear() {
    set_color(UI_BACKGROUND);
    fill_rect(REASON_X1, REASON_Y1, REASON_X2, REASON_Y2);
}

void dialog_reason_show(const char* text) {
    cursor_hide();
    band_clear();
    draw_text(REASON_X1, REASON_TEXT_Y, std::string(text).substr(0, REASON_COLUMNS).c_str(), UI_RED, UI_BACKGROUND);
    cursor_show();
}

void dialog_reason_clear() {
    cursor_hide();
    band_clear();
    cursor_show();
}
