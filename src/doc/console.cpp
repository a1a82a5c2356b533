/*
 * Holds the table of export consoles as constant data, one positional initialiser a row, and the
 * number of the row in use. A console is passed around as its index into that table: console_find
 * turns option text into an index, and console_names walks the same rows to build the list shown
 * to the user. Both loop to CONSOLE_COUNT and read the texts from the rows, so the accepted
 * options and the listed ones cannot drift apart. Since the initialisers carry no field names, a
 * row's values must follow the order of the fields in Console exactly.
 */
#include "doc/console.h"

#include <strings.h>

#include "platform/start_values.h"

// An index, so it must stay within 0..CONSOLE_COUNT-1: state_dump_write reads
// consoles[console_current] with no check of its own. Inserting or reordering rows changes which
// console a number means; the state dump writes the row's option text instead of the number.
int console_current;

// CONSOLE_FIRST is 0, the "gba" row, so a reset selects the same row as the variable's zero
// initialisation. Moving another row to the front would change the console that a reset selects.
static void console_reset() { console_current = CONSOLE_FIRST; }
static const StartValues console_start_values(console_reset);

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
     "the GBA's entries name tiles 0..1023", "", "", "", "",
     ASM_GNU, 4, true},
    {"snes", "SNES",
     "SNES: background of 4 bits a pixel (mode 1 BG1 or BG2); little-endian; entry bits 0-9 tile, 10-12 "
     "palette, 13 priority, 14 h-flip, 15 v-flip",
     TILE_PLANE_PAIRS, 5, 0, 5, 10, 2, false, 8, ZERO_BACKDROP,
     10, 10, 3, 14, 15, 13, 1024, 0, false, 32, 32, 256, 224,
     "the 5-bit values of the RGB panel",
     "palette 0, colour 0 is the backdrop: page colour 0",
     "the backdrop, colour 0",
     "the SNES's entries name tiles 0..1023", "", "", "", "",
     ASM_CA65, 2, false},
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
     "the Mega Drive shows tile 0 where a plane is empty, and without dedupe tile 0 is cell 0", "", "",
     ASM_GNU, 2, false},
    {"sms", "SMS",
     "Master System: mode 4 background; little-endian; entry bits 0-8 tile, 9 h-flip, 10 v-flip, 11 "
     "palette, 12 priority",
     TILE_PLANE_ROWS, 2, 0, 2, 4, 1, false, 2, ZERO_OWN_ENTRY,
     9, 11, 1, 9, 10, 12, 448, 0, false, 32, 0, 256, 192,
     "the 5-bit values of the RGB panel shifted right by 3 (c5 >> 3), one byte --BBGGRR",
     "colour 0 of both palettes is page colour 0: a pixel of value 0 shows its own palette's colour 0",
     "colour 0 of their palette, page colour 0",
     "the SMS holds tiles 0..447, below its name table at 0x3800",
     "a Master System name table row holds 32 entries: W at most 16", "", "",
     "The name table at VRAM 0x3800 holds 32 x 28 entries (the vertical scroll wraps at 224 lines):\n"
     "a game copies row r of NAME.SCR or NAME.REG into name-table row r mod 28 as it scrolls.",
     ASM_Z80ASM, 2, false},
    {"gg", "GG",
     "Game Gear: mode 4 background; little-endian; entry bits 0-8 tile, 9 h-flip, 10 v-flip, 11 palette, "
     "12 priority",
     TILE_PLANE_ROWS, 4, 0, 4, 8, 2, false, 2, ZERO_OWN_ENTRY,
     9, 11, 1, 9, 10, 12, 448, 0, false, 32, 0, 160, 144,
     "the 5-bit values of the RGB panel shifted right by 1 (c5 >> 1), two bytes ----BBBBGGGGRRRR",
     "colour 0 of both palettes is page colour 0: a pixel of value 0 shows its own palette's colour 0",
     "colour 0 of their palette, page colour 0",
     "the GG holds tiles 0..447, below its name table at 0x3800",
     "a Game Gear name table row holds 32 entries: W at most 16", "", "",
     "The name table at VRAM 0x3800 holds 32 x 28 entries (the vertical scroll wraps at 224 lines):\n"
     "a game copies row r of NAME.SCR or NAME.REG into name-table row r mod 28 as it scrolls.\n"
     "The screen shows 160 x 144 pixels, x 48..207 and y 24..167 of the 256 x 192 frame: to show\n"
     "pixel X,Y of the plane at its top-left, scroll register 8 = (48 - X) mod 256, 9 = (Y - 24) mod 224.",
     ASM_Z80ASM, 2, false},
    {"pce", "PCE",
     "PC Engine: background (BAT) of 4 bits a pixel; little-endian; entry bits 0-11 tile, 12-15 palette; "
     "no flips, no priority",
     TILE_PLANE_PAIRS, 3, 3, 6, 0, 2, false, 16, ZERO_PALETTE_0,
     12, 12, 4, -1, -1, -1, 2048, 64, false, 32, 0, 256, 224,
     "the 5-bit values of the RGB panel shifted right by 2 (c5 >> 2), 9 bits 0000000GGGRRRBBB",
     "palette 0, colour 0 is page colour 0, which a pixel of value 0 shows in every palette",
     "colour 0 of palette 0, page colour 0",
     "the PCE's video memory holds tiles 0..2047",
     "a PC Engine BAT of 32 x 32 words holds rows of 32 entries: W at most 16", "",
     "the BAT of 32 x 32 words at VRAM word 0 takes tile numbers 0..63",
     "The BAT of 32 x 32 words (MWR 0) lies at VRAM word 0 and takes tile numbers 0..63: tile n lies at\n"
     "word 16 n, NAME.CHR from word 16 x the tile base. A game copies row r of NAME.REG into BAT row\n"
     "r mod 32 as it scrolls. No flips: a flipped map cell of NAME.REG has flipped tiles of its own,\n"
     "and NAME.MTL's patterns are unflipped.",
     ASM_CA65, 2, false},
};
// clang-format on

int console_find(const std::string& option) {
    // The whole option must match, with case ignored: "SNES" gives 1, while "sn" and an empty
    // string match no row. The first match wins, so two options must not differ in case alone.
    for (int c = 0; c < CONSOLE_COUNT; c++)
        if (strcasecmp(option.c_str(), consoles[c].option) == 0) return c;
    // -1 is no row: used as an index it would read in front of the table.
    return -1;
}

// The text is built anew from the table at each call, so a row added there appears in it without a
// change here.
std::string console_names(bool labels) {
    std::string out;
    for (int c = 0; c < CONSOLE_COUNT; c++) {
        // The separator goes in front of a name, so the first has none. With six rows, c = 1 to 4
        // put ", " and c = 5 puts " or "; a table of one row would give its bare name.
        if (c > 0) out += c == CONSOLE_COUNT - 1 ? " or " : ", ";
        // With labels true the result is "GBA, SNES, MD, SMS, GG or PCE".
        out += labels ? consoles[c].label : consoles[c].option;
    }
    return out;
}
