// Script pieces and screen checks shared by the file dialogs' end-to-end tests.
#pragma once
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/browser.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/script.h"
#include "support/text_check.h"
#include "ui/colors.h"
#include "ui/geometry.h"

namespace browser_test {

// After a click, time for the dialog to act on it.
constexpr int PACE = 2;
// A click on row i of the list.
inline std::string row(int i) { return click(at(dialog_row(i), 10, 5), PACE); }
// The dialog's buttons.
inline const std::string LOAD = click(at(DIALOG_ACTION, 10, 5), PACE);
inline const std::string CANCEL = click(at(DIALOG_CANCEL, 10, 5), PACE);
inline const std::string UP = click(at(DIALOG_UP, 7, 7), PACE);
inline const std::string DOWN = click(at(DIALOG_DOWN, 7, 7), PACE);
// The pointer moved out of the way of what the tests look at.
inline const std::string AWAY = "mouse 200 200\nwait 3\n";

// A directory holding the given plain files ("x" each) and subdirectories (names ending in "/").
inline std::string make_dir(const std::vector<std::string>& names) {
    std::string dir = make_temp_dir();
    for (const std::string& n : names) {
        if (n.back() == '/')
            mkdir((dir + "/" + n).c_str(), 0700);
        else
            write_file(dir + "/" + n, "x");
    }
    return dir;
}

inline std::vector<std::string> listed_names() {
    std::vector<std::string> names;
    for (int i = 0; i < entry_count; i++) names.push_back(entry_table[i].name);
    return names;
}

// Bit r set when list row r shows the highlight (column 11 of a short name is background).
inline int highlighted_rows() {
    int rows = 0;
    for (int r = 0; r < 6; r++)
        if (pixel(dialog_row(r).x2() - 1, dialog_row(r).y + 1) == UI_GREEN) rows |= 1 << r;
    return rows;
}

// The list shows `rows` (any after them blank), as draw_text takes them (ASCII, Johab syllables,
// TEXT_OTHER and UTF-8), each in the list's 96 columns, with row `sel` highlighted: row i's 12
// pixel rows show rows 2 to 13 of its own glyphs and nothing of any other row's.
inline ::testing::AssertionResult list_shows(const std::vector<std::string>& rows, int sel = NO_SELECTION) {
    for (int i = 0; i < 6; i++) {
        const std::string text = i < static_cast<int>(rows.size()) ? rows[i] : "";
        const ScreenRect row = dialog_row(i);
        for (int r = 0; r < row.h; r++)
            for (int c = 0; c < row.w; c++) {
                const int want = text_ink(text, c, r + 2) ? UI_TEXT : i == sel ? UI_GREEN : UI_BACKGROUND;
                if (pixel(row.x + c, row.y + r) != want)
                    return ::testing::AssertionFailure() << "(" << row.x + c << ", " << row.y + r << ") in row " << i
                                                         << " is " << int(pixel(row.x + c, row.y + r)) << ", want " << want;
            }
    }
    return ::testing::AssertionSuccess();
}

// The page as it is on the screen now, 256 rows of 256 bytes.
inline std::string page_now() {
    std::string page;
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) page.push_back(static_cast<char>(page_pixel(px, py)));
    return page;
}

// Where the page differs from `want` (256 rows of 256 bytes), or "" where it does not; the view
// frame's right and bottom edges, which lie on page column and row 8 at the start view, are
// left out.
inline std::string page_difference(const std::string& want) {
    const std::string now = page_now();
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) {
            if ((px == 8 && py <= 8) || (py == 8 && px <= 8)) continue;
            if (now[py * 256 + px] != want[py * 256 + px])
                return "page pixel (" + std::to_string(px) + ", " + std::to_string(py) + ")";
        }
    return "";
}

// Whether the dialog's frame is on the screen.
inline bool dialog_open() {
    return pixel(DIALOG.x + 1, DIALOG.y + 40) == UI_FRAME && pixel(DIALOG.x2() - 1, DIALOG.y + 40) == UI_SHADOW;
}

// Whether screen rows y..y+h-1 from x show `text` as draw_text draws it in colour `fg` on the
// background (drawn off-screen first).
inline bool shows_text(int x, int y, int h, const std::string& text, uint8_t fg = UI_TEXT) {
    const int sx = 660, sy = 400;
    draw_text(sx, sy, text.c_str(), fg, UI_BACKGROUND);
    const int w = text_width(text);
    for (int dy = 0; dy < h; dy++)
        for (int dx = 0; dx < w; dx++)
            if (pixel(x + dx, y + dy) != pixel(sx + dx, sy + dy)) return false;
    return true;
}

// The band right of the list where the dialog says why a file was refused: whether it shows
// `reason` and nothing else, or ("") is empty.
inline bool reason_band_shows(const std::string& reason) {
    const int x1 = DIALOG_REASON.x, y1 = DIALOG_REASON.y, x2 = DIALOG_REASON.x2(), y2 = DIALOG_REASON.y2(), text_y = 410;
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
