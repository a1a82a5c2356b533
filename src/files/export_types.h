// What an export takes and what it gives back (see files/export.h).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "doc/pattern_map.h"   // a cell value's flip bits
#include "files/export_format.h"

struct ExportOptions {
    int target = CONSOLE_FIRST;   // a row of the console table
    bool flip = true;     // dedupe also finds a cell as a flipped copy of a tile (where the console flips)
    bool dedupe = true;   // tile 0 blank, each distinct cell once; off: tile n is cell n
    int tile_base = -1;   // added to every tile number in the entries; -1: the console's least
    // The pattern map (512 x 512, cell (X, Y) at X * 512 + Y) for NAME.MAP; nullptr: none.
    const uint16_t* map = nullptr;
    // The map cells' attributes (as cell_attrs) for NAME.ATR and the region's entries; nullptr: none.
    const uint8_t* attrs = nullptr;
    // A region of the map in map cells (X, Y, W, H) for NAME.REG.
    bool region = false;
    int region_x = 0, region_y = 0, region_w = 0, region_h = 0;
    int format = 0;   // ExportFormat (files/export_source.h): the binaries, or them as C or assembly source
    int packing = 0;  // ExportPacking (files/export_pack.h): CHR, SCR, MTL, MAP and REG as the BIOS unpacks them
};

enum ExportRefusal {
    REFUSE_NONE,
    REFUSE_MIXED,     // a cell holds colours of two banks
    REFUSE_UI,        // a pixel of the UI colours 240..255
    REFUSE_BANKS,     // more banks than the target has palettes
    REFUSE_TILES,     // more tiles, from the tile base, than entries can name
    REFUSE_CELL0,     // where an empty plane shows tile 0, without dedupe tile 0 (cell 0) must be blank
    REFUSE_REGION,    // the region does not lie in the map, or is too wide for the console's plane
    REFUSE_BASE,      // a tile base below the console's least
    REFUSE_COLOURS,   // pictures of one set give a bank they both use different colours
};

struct ExportFile {
    // "CHR", "PAL", ...: the file is NAME.ext; "-SET.PNG": NAME-SET.PNG; a name with a dot
    // ("P.SCR", a picture's screen in a set of several) is the file's whole name
    std::string ext;
    std::string bytes;
};

// The name of NAME's file of extension `ext`.
inline std::string export_file_name(const std::string& name, const std::string& ext) {
    if (!ext.empty() && ext[0] != '-' && ext.find('.') != std::string::npos) return ext;
    return ext.empty() || ext[0] != '-' ? name + "." + ext : name + ext;
}

// One binary of the export, a file of its own or an array of its source: its size as written and
// before packing.
struct ExportPart {
    std::string ext;
    size_t size = 0, unpacked = 0;
    bool packed = false;
};

// What an export found, as NAME.TXT tells it.
struct ExportSummary {
    int tiles = 0;                   // tiles in NAME.CHR
    int blank_cells = 0;
    uint16_t banks_used = 0;         // bit k: bank k
    bool packed = false;             // the banks took the palettes in ascending order
    uint8_t bank_palette[16] = {};   // the palette of each used bank
    int backdrop_pixels[16] = {};    // pixels of colour 16k, by k
    bool no_blank_tile = false;      // without dedupe, no cell is blank
    std::vector<ExportPart> parts;   // CHR PAL SCR MTL [MAP [REG]]
    std::vector<std::string> warnings;
    // In a set of several pictures: each picture's name and the tiles it added to NAME.CHR.
    std::vector<std::pair<std::string, int>> added;
};

struct ExportResult {
    int refusal = REFUSE_NONE;
    std::string reason;      // the refusal as one line: "MIXED BANKS 7,5 (...)"
    std::string brief;       // the same in at most 10 characters: "MIXED 7,5"
    // Where a refusal lies on the page, for the bank-check marker: the top-left page pixel of the
    // cell (-1 when it has no place) and its pixels to mark, bit r * 8 + c for pixel (c, r).
    int cell_x = -1, cell_y = -1;
    uint64_t marks = 0;

    // In the order CHR PAL SCR MTL [MAP [REG]] (or, as source, h c or s) -SET.PNG TXT.
    std::vector<ExportFile> files;
    ExportSummary summary;
};
