// The pattern map: 512 x 512 cells, each naming a pattern of the page.
#pragma once
#include <cstdint>

constexpr int MAP_SIZE = 512;

extern uint16_t pattern_map[MAP_SIZE * MAP_SIZE];   // cell (X, Y) at X*512 + Y

// Bits 0..12 of a cell value are the pattern number; bits 13..15 are reserved and carried along.
constexpr uint16_t pattern_mask = 0x1FFF;

// Map cell (x, y), 0..511 each; the map is held column by column.
inline uint16_t& map_at(int x, int y) { return pattern_map[x * MAP_SIZE + y]; }
