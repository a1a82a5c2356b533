// A palette file (files/palette_formats.h) read and put into the user colours: Ctrl+O's load of
// one and --palette's at start-up.
#pragma once
#include <cstdint>

// A palette file's colours: `count` entries of 8-bit r, g, b.
struct PaletteRead {
    uint8_t entries[768];
    int count = 0;
};

// Whether the name `path` asks for a palette file (one of the codec table's palette rows).
bool palette_file_named(const char* path);

// Reads the palette file `path`, in the palette format its first bytes say, else the one its name
// asks for, into *read. nullptr, or the reason, and *read is then as it was.
const char* palette_file_read(const char* path, PaletteRead* read);

// The file's entries into the 6-bit `table` (256 entries of r, g, b) from 0, as below.
void palette_file_colours(const PaletteRead& read, uint8_t* table);

// The file's entries replace the user colours from 0, as 6-bit components (c8 >> 2): a file of
// fewer than 240 keeps the rest, one of more gives its first 240, and 240..255 stay. The display
// and the RGB panel take them at once; the page keeps its indices.
void palette_file_put(const PaletteRead& read);

// Both: the load that Ctrl+O makes of a palette file. nullptr, or the reason, with nothing changed.
const char* palette_file_load(const char* path);
