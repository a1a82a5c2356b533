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

// The hardware's attributes of every cell, beside its value and in the same layout: bits 0..3
// are a palette override (the bank + 1; 0 for none), bit 4 the priority bit; 0 for none at all.
extern uint8_t cell_attrs[MAP_SIZE * MAP_SIZE];
inline uint8_t& attrs_at(int x, int y) { return cell_attrs[x * MAP_SIZE + y]; }
constexpr uint8_t ATTR_OVERRIDE = 0x0F, ATTR_PRIORITY = 0x10;
constexpr int ATTR_BANKS = 15;   // overrides name banks 0..14; bank 15 holds the UI colours
// The override's bank, or -1 for none.
constexpr int attr_bank(uint8_t a) { return (a & ATTR_OVERRIDE) - 1; }
constexpr uint8_t attr_with_bank(uint8_t a, int bank) {
    return static_cast<uint8_t>((a & ~ATTR_OVERRIDE) | (bank + 1));
}
// Whatever writes pattern_map or cell_attrs says which columns it wrote, so that what is kept of
// the map elsewhere (the console view's budget) reads again only those columns, and nothing at
// all while the map stays as it is.
extern uint64_t map_changes;                  // changes told so far
extern uint64_t map_column_change[MAP_SIZE];  // map_changes as of column X's last change
// Columns first..last (clipped to the map) were written.
void map_columns_changed(int first, int last);
inline void map_all_changed() { map_columns_changed(0, MAP_SIZE - 1); }

// A pattern's pixel as a cell with attributes `a` shows it: an override moves a colour of the
// page's banks (below 240) into its own bank, keeping its place in the bank.
constexpr uint8_t attr_pixel(uint8_t a, uint8_t v) {
    return (a & ATTR_OVERRIDE) && v < 240 ? static_cast<uint8_t>(16 * attr_bank(a) + (v & 15)) : v;
}
// Recolours `n` pixels in place as attr_pixel says.
void attr_recolour(uint8_t a, uint8_t* pixels, int n);

// The map's file: the map it was last loaded from or saved to, as an absolute path ("" for none),
// and the tileset picture that map names, as it names it ("" for none).
extern std::string map_file;
extern std::string map_tiles;
// The map file's last part ("lvl.tmx"); "" for none.
std::string map_file_name();
