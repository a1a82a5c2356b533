// The consoles the page is exported for, one row each. A row holds everything in which their 4-bit
// backgrounds differ: the tile's bytes, the colour word, which colour a pixel of value 0 shows,
// the map entry's bits, the limits, the map memory's shape and the texts the export gives. The
// export, NAME.TXT, the dialog's strip and the command line read the rows; nothing else asks
// which console a row is.
#pragma once
#include <string>

// How a tile's 32 bytes hold its 8 x 8 pixels of 4 bits: the one thing the encoder does in code
// of its own for each kind.
enum TilePacking {
    TILE_NIBBLES_LOW_LEFT,    // 4 bytes a row, two pixels a byte, the left one in the low nibble
    TILE_NIBBLES_HIGH_LEFT,   // the same with the left pixel in the high nibble
    TILE_PLANE_PAIRS,         // bytes 2r, 2r+1: bit planes 0, 1 of row r; 16+2r, 17+2r: planes 2, 3
    TILE_PLANE_ROWS,          // 4 bytes a row: byte 4r+p is bit plane p of row r
};

// The assemblers NAME.s is written for.
enum Assembler {
    ASM_GNU,      // GNU as: .global labels, .byte, .set
    ASM_CA65,     // ca65: .export labels, a segment for each array, .byte with $ hex, =
    ASM_Z80ASM,   // Debian's z80asm: db, equ, no exported labels (it links nothing)
};

// The colour a background pixel of value 0 shows.
enum ColourZero {
    ZERO_BACKDROP,     // the backdrop, one for every palette: palette 0's entry 0 (or the register set to it)
    ZERO_OWN_ENTRY,    // entry 0 of the tile's own palette
    ZERO_PALETTE_0,    // entry 0 of palette 0, whichever palette the tile uses
};

struct Console {
    const char* option;   // as --export takes it, in any case: "gba"
    const char* label;    // the dialog's strip and the messages: "GBA" (at most 4 characters)
    const char* detail;   // NAME.TXT's first line: "NAME exported for the <detail>"
    int tile_packing;     // TilePacking
    // A colour: each component the RGB panel's 5-bit value cut to `colour_depth` bits (its low
    // bits dropped), red, green and blue at their shifts in a word of `colour_bytes` bytes.
    int colour_depth, red_shift, green_shift, blue_shift, colour_bytes;
    bool big_endian;      // colours, map entries and NAME.MAP high byte first
    int palettes;         // palettes of 16 colours one background can use
    int colour_zero;      // ColourZero
    // A map entry of 16 bits: the tile number in its low `tile_bits`, the palette `palette_bits`
    // wide from `palette_shift`, the flips and the priority at their bits (-1: the console has none).
    int tile_bits, palette_shift, palette_bits, hflip_bit, vflip_bit, priority_bit;
    int tile_limit;        // tiles 0..tile_limit-1 are the ones entries may name and video memory holds
    int least_tile_base;   // the default tile base, and a smaller one is refused
    bool tile_0_shown;     // an empty plane shows tile 0, so without dedupe cell 0 must be blank
    // NAME.REG: blocks of plane_w x plane_h entries, row of blocks by row of blocks, padded with blank
    // entries; plane_h 0: rows of a plane plane_w entries wide, which the region must fit.
    int plane_w, plane_h;
    int screen_w, screen_h;   // the visible window in pixels
    const char* colours_text;   // NAME.TXT: how the colours are made from the RGB panel's
    const char* zero_text;      // NAME.TXT: where page colour 0 lies in NAME.PAL
    const char* zero_shows;     // a warning's end: what a pixel of colour 16k shows instead
    const char* tiles_text;     // TOO MANY TILES: "the GBA's entries name tiles 0..1023"
    const char* plane_text;     // BAD REGION past the plane's width
    const char* tile_0_text;    // CELL 0 NOT BLANK's reason
    const char* base_text;      // a tile base below least_tile_base
    const char* note;           // NAME.TXT: a paragraph of its own about the map memory, or ""
    // Source output: the assembler its homebrew uses for NAME.s (Assembler) and the alignment of
    // the arrays of NAME.c in bytes.
    int assembler, source_align;
    bool bios_unpacks;          // its BIOS unpacks LZ77 and run-length data: --compress is taken
};

constexpr int CONSOLE_COUNT = 6;
extern const Console consoles[CONSOLE_COUNT];
// The row a new editor starts with.
constexpr int CONSOLE_FIRST = 0;

// The document's console, a row of the table: the one the export writes for and the title names.
// --target and Ctrl+E's strip set it; the session and a saved TMX keep it. It is no part of the
// undo history and no unsaved work.
extern int console_current;

// The row whose option is `option` in any case, or -1.
int console_find(const std::string& option);
// The options (or, with `labels`, the labels) in the table's order joined as "gba, snes, md, sms,
// gg or pce", for usage lines and messages.
std::string console_names(bool labels = false);
