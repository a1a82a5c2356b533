// The three consoles' background formats: a tile of 8 x 8 pixels of 4 bits, a colour of 15 bits
// and a map entry of 16 bits, each as the target's hardware reads them.
#pragma once
#include <cstdint>
#include <string>

enum ExportTarget { TARGET_GBA, TARGET_SNES, TARGET_MD, TARGET_COUNT };

struct ExportTargetInfo {
    const char* name;       // as the dialog and NAME.TXT show it
    const char* option;     // as --export takes it
    int palettes;           // palettes of 16 colours one background can use
    int tiles;              // tile numbers a map entry can name
    bool big_endian;
};
extern const ExportTargetInfo export_targets[TARGET_COUNT];

// A map entry before packing: the tile number, the palette and the flips.
constexpr uint8_t FLIP_H = 1, FLIP_V = 2;
struct HardwareEntry {
    uint16_t tile = 0;
    uint8_t palette = 0;
    uint8_t flips = 0;
};

// The 16-bit value of `e` in the target's layout (no priority).
uint16_t entry_pack(int target, HardwareEntry e);
// A 16-bit value appended to `out` in the target's byte order.
void word_append(int target, uint16_t value, std::string* out);
// The 32 bytes of a tile whose 64 pixel values (0..15, row by row) are `pixels`.
void tile_append(int target, const uint8_t* pixels, std::string* out);
// A palette colour of 6-bit components r, g, b (0..63), as the target stores it: the 5-bit values
// the RGB panel shows, and on the Mega Drive those shifted right by 2 more.
uint16_t colour_pack(int target, const uint8_t* rgb);
