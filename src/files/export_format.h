// A console's background formats as its hardware reads them (the rows of doc/console.h): a tile
// of 8 x 8 pixels of 4 bits, a colour word and a map entry of 16 bits.
#pragma once
#include <cstdint>
#include <string>

#include "doc/console.h"

// A map entry before packing: the tile number, the palette, the flips and the priority.
constexpr uint8_t FLIP_H = 1, FLIP_V = 2;
struct HardwareEntry {
    uint16_t tile = 0;
    uint8_t palette = 0;
    uint8_t flips = 0;
    bool priority = false;
};

// Whether console `c` flips tiles in its entries.
bool console_flips(int c);
// The 16-bit value of `e` in console `c`'s layout; a flip or priority it has no bit for is dropped.
uint16_t entry_pack(int c, HardwareEntry e);
// A 16-bit value appended to `out` in console `c`'s byte order.
void word_append(int c, uint16_t value, std::string* out);
// The 32 bytes of a tile whose 64 pixel values (0..15, row by row) are `pixels`.
void tile_append(int c, const uint8_t* pixels, std::string* out);
// A palette colour of 6-bit components r, g, b (0..63) as console `c` stores it, appended to
// `out`: the 5-bit values the RGB panel shows, cut to the console's depth.
void colour_append(int c, const uint8_t* rgb, std::string* out);
// The colour's word alone, for comparing colours as the console shows them.
uint16_t colour_pack(int c, const uint8_t* rgb);
