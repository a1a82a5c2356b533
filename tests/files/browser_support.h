// Script pieces and screen checks shared by the file browser's end-to-end tests.
#pragma once
#include <string>

#include "app/layout.h"
#include "support/e2e.h"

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

}  // namespace browser_test
