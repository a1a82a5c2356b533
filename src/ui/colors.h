// The UI colours: palette entries 240..255, set at start-up and never changed.
#pragma once
#include <cstdint>

enum : uint8_t {
    UI_BACKGROUND = 240, UI_TEXT = 241, UI_FRAME = 242, UI_SHADOW = 243,
    UI_BLUE = 244, UI_GREEN = 245, UI_RED = 246, UI_DARK_RED = 247, UI_DARK_GREEN = 248,
    UI_DARK_BLUE = 249, UI_YELLOW = 250, UI_ACTIVE = 251, UI_UNUSED = 252, UI_BLACK = 253,
    UI_WHITE = 254, UI_GRID = 255,
};
// Their r, g, b (0..63 each), entry 240 first.
extern const uint8_t ui_colors[16][3];
