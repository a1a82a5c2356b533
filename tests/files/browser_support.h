// Script pieces and screen checks shared by the file browser's end-to-end tests.
#pragma once
#include <string>

#include "platform/display.h"
#include "support/e2e.h"
#include "ui/colors.h"

namespace browser_test {

// A left click at screen (x, y), then time for the dialog to act on it.
inline std::string click(int x, int y) {
    return "click left " + std::to_string(x) + " " + std::to_string(y) + "\nwait 2\n";
}
// A click on row i of the list.
inline std::string row(int i) { return click(400, 375 + 12 * i); }
// The dialog's buttons.
inline const std::string LOAD = click(510, 375);
inline const std::string CANCEL = click(510, 395);
inline const std::string UP = click(567, 377);
inline const std::string DOWN = click(567, 397);
// The pointer moved out of the way of what the tests look at.
inline const std::string AWAY = "mouse 200 200\nwait 3\n";

// Whether the dialog's frame is on the screen.
inline bool dialog_open() { return pixel(381, 400) == UI_FRAME && pixel(582, 400) == UI_SHADOW; }

// Whether screen rows y..y+h-1 from x show `text` as draw_text draws it in colour `fg` on the
// background (drawn off-screen first).
inline bool shows_text(int x, int y, int h, const std::string& text, uint8_t fg = UI_TEXT) {
    const int sx = 660, sy = 400;
    draw_text(sx, sy, text.c_str(), fg, UI_BACKGROUND);
    int w = 0;
    for (size_t i = 0; i < text.size(); i++) w += static_cast<uint8_t>(text[i]) >= 0x80 ? (i++, 16) : 8;
    for (int dy = 0; dy < h; dy++)
        for (int dx = 0; dx < w; dx++)
            if (pixel(x + dx, y + dy) != pixel(sx + dx, sy + dy)) return false;
    return true;
}

// The band right of the list where the dialog says why a file was refused: whether it shows
// `reason` and nothing else, or ("") is empty.
inline bool reason_band_shows(const std::string& reason) {
    const int x1 = 500, y1 = 406, x2 = 580, y2 = 429, text_y = 410;
    const int text_x2 = x1 + 8 * static_cast<int>(reason.size()) - 1;
    if (!reason.empty() && !shows_text(x1, text_y, 16, reason, UI_RED)) return false;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) {
            bool in_text = !reason.empty() && x <= text_x2 && y >= text_y && y < text_y + 16;
            if (!in_text && pixel(x, y) != UI_BACKGROUND) return false;
        }
    return true;
}

}  // namespace browser_test
