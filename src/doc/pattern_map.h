// The pattern map: 512 x 512 cells, each naming a pattern of the page.
#pragma once
#include <cstdint>
#include <string>

constexpr int MAP_SIZE = 512;

extern uint16_t pattern_map[MAP_SIZE * MAP_SIZE];   // cell (X, Y) at X*512 + Y

// Bits 0..12 of a cell value are the pattern number; bit 13 shows the pattern mirrored
// left-right, bit 14 up-down; bit 15 is reserved and carried along.
constexpr uint16_t pattern_mask = 0x1FFF;
constexpr uint16_t MAP_FLIP_H = 1 << 13, MAP_FLIP_V = 1 << 14;

// Map cell (x, y), 0..511 each; the map is held column by column.
inline uint16_t& map_at(int x, int y) { return pattern_map[x * MAP_SIZE + y]; }

// The map's file: the map it was last loaded from or saved to, as an absolute path ("" for none),
// and the tileset picture that map names, as it names it ("" for none).
extern std::string map_file;
extern std::string map_tiles;
// The map file's last part ("lvl.tmx"); "" for none.
std::string map_file_name();
