// Built-in pictures: the 32 button icons (16x16 Blocks) and the 7x8 cursor arrow.
#pragma once
#include <array>
#include <cstdint>

constexpr int ICON_COUNT = 32;
constexpr int ICON_BYTES = 4 + 16 * 16;
extern const std::array<std::array<uint8_t, ICON_BYTES>, ICON_COUNT> icon_table;
extern const std::array<uint8_t, 4 + 7 * 8> cursor_arrow;
