// Built-in pictures: the 32 button icons (16x16 Blocks) and the 7x8 cursor arrow.
#pragma once
#include <array>
#include <cstdint>

// The icons by name, in the order of the table (the numbers the screen's first drawing used).
enum Icon {
    ICON_SCROLL_UP, ICON_SCROLL_DOWN, ICON_SCROLL_LEFT, ICON_SCROLL_RIGHT, ICON_MIRROR_X, ICON_MIRROR_Y,
    ICON_ROTATE_LEFT, ICON_ROTATE_RIGHT, ICON_MASKED_COPY, ICON_SPARE_COPY, ICON_COPY, ICON_FILL,
    ICON_BLANK, ICON_FILE, ICON_SQUARES, ICON_TILE, ICON_RED_STEPS, ICON_GREEN_STEPS, ICON_BLUE_STEPS,
    ICON_ARROW_UP, ICON_ARROW_DOWN, ICON_ARROW_LEFT, ICON_ARROW_RIGHT, ICON_COLUMN_UP, ICON_COLUMN_DOWN,
    ICON_FILL_ON, ICON_SPARE_26, ICON_SPARE_27, ICON_LINE, ICON_LINE_ON, ICON_SPARE_30, ICON_SPARE_31,
    ICON_COUNT
};
constexpr int ICON_BYTES = 4 + 16 * 16;
extern const std::array<std::array<uint8_t, ICON_BYTES>, ICON_COUNT> icon_table;
extern const std::array<uint8_t, 4 + 7 * 8> cursor_arrow;
