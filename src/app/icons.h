// Built-in pictures: the 32 button icons (16x16 Blocks) and the 7x8 cursor arrow.
#pragma once
#include <cstdint>

constexpr int ICON_COUNT = 32;
constexpr int ICON_BYTES = 4 + 16 * 16;
extern const uint8_t icon_table[ICON_COUNT][ICON_BYTES];
extern const uint8_t cursor_arrow[4 + 7 * 8];
