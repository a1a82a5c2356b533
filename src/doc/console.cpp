#include "doc/console.h"

#include <strings.h>

// clang-format off
const Console consoles[CONSOLE_COUNT] = {
    {"gba", "GBA",
     "GBA: text background, 4 bits a pixel; little-endian; entry bits 0-9 tile, 10 h-flip, 11 v-flip, "
     "12-15 palette",
     TILE_NIBBLES_LOW_LEFT, 5, 0, 5, 10, 2, false, 16, ZERO_BACKDROP,
     10, 12, 4, 10, 11, -1, 1024, 0, false, 32, 32, 240, 160,
     "the 5-bit values of the RGB panel",
     "palette 0, colour 0 is the backdrop: page colour 0",
     "the backdrop, colour 0",
     "the GBA's entries name tiles 0..1023", "", "", "", ""},
    {"snes", "SNES",
     "SNES: background of 4 bits a pixel (mode 1 BG1 or BG2); little-endian; entry bits 0-9 tile, 10-12 "
     "palette, 13 priority, 14 h-flip, 15 v-flip",
     TILE_PLANE_PAIRS, 5, 0, 5, 10, 2, false, 8, ZERO_BACKDROP,
     10, 10, 3, 14, 15, 13, 1024, 0, false, 32, 32, 256, 224,
     "the 5-bit values of the RGB panel",
     "palette 0, colour 0 is the backdrop: page colour 0",
     "the backdrop, colour 0",
     "the SNES's entries name tiles 0..1023", "", "", "", ""},
    {"md", "MD",
     "Mega Drive: plane; big-endian; entry bits 0-10 tile, 11 h-flip, 12 v-flip, 13-14 palette, 15 "
     "priority",
     TILE_NIBBLES_HIGH_LEFT, 3, 1, 5, 9, 2, true, 4, ZERO_BACKDROP,
     11, 13, 2, 11, 12, 15, 2048, 0, true, 64, 0, 256, 224,
     "the 5-bit values of the RGB panel shifted right by 2 (c5 >> 2)",
     "palette 0, colour 0 is the backdrop: page colour 0",
     "the backdrop, colour 0",
     "the MD's entries name tiles 0..2047",
     "a Mega Drive plane row holds 64 entries: W at most 32",
     "the Mega Drive shows tile 0 where a plane is empty, and without dedupe tile 0 is cell 0", "", ""},
};
// clang-format on

int console_find(const std::string& option) {
    for (int c = 0; c < CONSOLE_COUNT; c++)
        if (strcasecmp(option.c_str(), consoles[c].option) == 0) return c;
    return -1;
}

std::string console_names(bool labels) {
    std::string out;
    for (int c = 0; c < CONSOLE_COUNT; c++) {
        if (c > 0) out += c == CONSOLE_COUNT - 1 ? " or " : ", ";
        out += labels ? consoles[c].label : consoles[c].option;
    }
    return out;
}
