// What the TMX writer and reader agree on beyond the TMX format itself: which tile a cell shows,
// which cell a tile loads as, and the layer property that keeps the values tiles cannot carry.
#pragma once
#include <cstdint>

constexpr int TMX_TILE = 16;            // tile side in pixels, map and tileset
constexpr uint32_t TMX_TILES = 256;     // tiles in the page's tileset: 16 x 16
constexpr const char* TMX_CELLS_PROPERTY = "veldine-cells";

// The tileset tile that a non-empty cell value shows: page cell v mod 256.
constexpr uint32_t tmx_tile_of(uint16_t v) { return v % TMX_TILES; }
// The cell value that tile t loads as; tile 0 is 256, since the value 0 is an empty cell.
constexpr uint16_t tmx_cell_of(uint32_t t) { return static_cast<uint16_t>(t == 0 ? TMX_TILES : t); }
