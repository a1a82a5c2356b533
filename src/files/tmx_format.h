// What the TMX writer and reader agree on beyond the TMX format itself: which tile a cell shows,
// which cell a tile loads as, and the layer property that keeps the values tiles cannot carry.
#pragma once
#include <cstdint>

#include "doc/pattern_map.h"   // the flip bits of a cell value

constexpr int TMX_TILE = 16;            // tile side in pixels, map and tileset
constexpr uint32_t TMX_TILES = 256;     // tiles in the page's tileset: 16 x 16
constexpr const char* TMX_CELLS_PROPERTY = "veldine-cells";
// The map property that names the version of what this writer keeps beyond the TMX format
// (files/format_version.h): 1, the cells above 256 in TMX_CELLS_PROPERTY and the flips in the
// gids' flags; 2, also the cells' attributes (the bank tilesets and the priority layer below),
// written only by a map that has any, so that a map without them stays version 1. A map Tiled
// made has none and is read as version 1.
constexpr const char* TMX_FORMAT_PROPERTY = "veldine-format";
constexpr int TMX_FORMAT_VERSION = 2;
constexpr int TMX_FORMAT_PLAIN = 1;
// A cell with a palette override K shows its tile from the tileset named "veldine-bank-K", the
// page recoloured into bank K; a cell with priority has its gid in a second tile layer too, the
// one with the (bool) property TMX_PRIORITY_PROPERTY.
constexpr const char* TMX_BANK_SET_PREFIX = "veldine-bank-";
constexpr const char* TMX_PRIORITY_PROPERTY = "veldine-priority";
constexpr const char* TMX_TARGET_PROPERTY = "veldine-target";   // the map's: the document's console

// The top four bits of a gid are Tiled's flips: horizontal, vertical, diagonal, and the 120-degree
// turn of hexagonal maps. The first two are a cell value's flip bits; the others have no cell.
constexpr uint32_t GID_FLIP_H = 0x80000000u, GID_FLIP_V = 0x40000000u;
constexpr uint32_t GID_FLIP_BITS = 0xF0000000u, GID_TURNS = 0x30000000u;
// Tiled's flip flags of a cell value, and the cell's flip bits of a gid's flags.
constexpr uint32_t tmx_gid_flips(uint16_t v) {
    return ((v & MAP_FLIP_H) ? GID_FLIP_H : 0) | ((v & MAP_FLIP_V) ? GID_FLIP_V : 0);
}
constexpr uint16_t tmx_cell_flips(uint32_t gid) {
    return static_cast<uint16_t>(((gid & GID_FLIP_H) ? MAP_FLIP_H : 0) | ((gid & GID_FLIP_V) ? MAP_FLIP_V : 0));
}
// A cell value without its flip bits.
constexpr uint16_t tmx_unflipped(uint16_t v) { return static_cast<uint16_t>(v & ~(MAP_FLIP_H | MAP_FLIP_V)); }

// The tileset tile that a non-empty cell value shows: page cell v mod 256.
constexpr uint32_t tmx_tile_of(uint16_t v) { return v % TMX_TILES; }
// The cell value that tile t loads as; tile 0 is 256, since the value 0 is an empty cell.
constexpr uint16_t tmx_cell_of(uint32_t t) { return static_cast<uint16_t>(t == 0 ? TMX_TILES : t); }
