// The pattern map as a Tiled map (TMX), in memory: what the map screen's SAVE writes beside the
// page's PNG, and what its LOAD reads back from Veldine or from Tiled.
//
// Cells are in the pattern map's layout: 512 x 512 values, cell (X, Y) at X * 512 + Y, 0 empty.
//
// Cells and tiles. A cell value v names page cell v mod 256 (column v mod 16, row v / 16 mod 16:
// pattern numbers of 256 and above and bits 13..15 wrap around to the page), so v is written as
// gid (v mod 256) + 1, which Tiled shows as the tile the editor shows, with Tiled's horizontal and
// vertical flip flags for the value's flip bits 13 and 14. Read back, tile t is cell t, and tile
// 0, which the value 0 cannot name, is cell 256; the flags give the flip bits again, and a
// diagonal flip or a hexagonal turn is refused. The cells whose value, flips aside, the tile alone
// does not give back (above 256) are listed exactly, without their flips (but for a value of
// flips alone, as the list cannot hold 0), in the layer property "veldine-cells" ("X,Y,V X,Y,V
// ..."); an entry counts only while its cell still shows the tile of V, so a cell changed in
// Tiled keeps the change. A saved map thus loads back identically. The document's console may
// come along as the map property "veldine-target" (its option, "snes").
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int TMX_MAP_SIDE = 512;
// The largest file tmx_decode looks at, and the most cells a map may claim (2048 x 2048; a
// larger one is refused before any of its data is read). Its XML must besides parse within
// XML_MEMORY_LIMIT (files/xml_load.h): more than about 320,000 <tile gid="N"/> elements in all
// its layers do not (one 512 x 512 layer has 262,144), CSV and base64 data of any size allowed here do.
constexpr size_t TMX_MAX_BYTES = size_t{64} << 20;
constexpr long long TMX_MAX_CELLS = 2048LL * 2048;

// How a TMX written here holds its layer's gids: CSV, for people and tools to read, or base64 of
// zlib-compressed 32-bit numbers, a small fraction of the CSV's size.
enum TmxLayerData { TMX_DATA_CSV, TMX_DATA_ZLIB };

// The TMX text of `cells` with one embedded tileset whose image is the 256 x 256 picture file
// `image_name`, named relative to the TMX's own directory, its gids as `layer_data` says.
// `target`, when given, is written as the map's console. `attrs` (the cells' attributes, as
// cell_attrs; nullptr for none) adds a tileset for each override bank in use, whose image is
// tmx_bank_image(image_name, K), and a priority layer when a cell has priority (tmx_format.h).
std::string tmx_encode(const uint16_t* cells, const char* image_name, TmxLayerData layer_data = TMX_DATA_CSV,
                       const char* target = nullptr, const uint8_t* attrs = nullptr);
// The image of bank K's tileset beside the page's `image`: "-BANK-K" before its extension
// ("LVL-TILES.PNG" gives "LVL-TILES-BANK-3.PNG").
std::string tmx_bank_image(const std::string& image, int bank);
// Whether bank K (0..14) is the override of a non-empty cell, for each K.
void tmx_banks_used(const uint16_t* cells, const uint8_t* attrs, bool used[15]);

// The note of a map larger than the pattern map, of which only the top-left cells load.
inline constexpr char TMX_CUT[] = "CUT TO 512";

// What tmx_decode found. A refusal is a reason of at most 10 upper-case characters: "NOT TMX",
// "NOT ORTHO", "INFINITE", "TILE SIZE", "BAD SIZE", "TOO BIG", "BAD SET", "NO LAYER",
// "BAD DATA", "FLIPPED" (a diagonal flip or a hexagonal turn), "BAD TILE", "BAD CELLS", and
// "NEWER" for a map whose "veldine-format" property names a version newer than this one
// (files/format_version.h; a value that is no version is "BAD DATA").
struct TmxResult {
    const char* reason = nullptr;   // nullptr: loaded
    const char* note = nullptr;     // when loaded: nullptr, or "CUT TO 512" (only the top-left
                                    // 512 x 512 cells of a larger map were taken)
    std::string image;              // the first tileset's image source as written (relative to
                                    // the TMX's directory); empty when only the cells can load:
                                    // a tileset in an external .tsx, one without an image, or
                                    // one whose image has a margin or spacing between tiles
    std::string tileset;            // the first tileset's .tsx file as written (relative to the
                                    // TMX's directory) when it is external, else empty
    std::string target;             // when loaded: the map's "veldine-target" as written, or empty
    std::string passed_over;        // when loaded: the layers not taken (the other tile layers,
                                    // object and image layers), each by its name, or by
                                    // its kind where it has none, joined by ", "; else empty
};

// The image of the tileset file (.tsx) in `bytes`, as written (relative to the .tsx's own
// directory), when its tiles are 16 x 16 and lie in it as on the page (no margin or spacing);
// else empty. The bytes are parsed in place and left changed.
std::string tsx_image(uint8_t* bytes, size_t size);

// Reads the map in `bytes`: orthogonal, 16 x 16 tiles, the first visible tile layer (one hidden,
// or in a hidden group, is passed over; of a map whose tile layers are all hidden the first) (CSV, base64,
// base64 with zlib, gzip or zstd, or <tile> elements), gids of the first tileset only, or of a
// bank tileset ("veldine-bank-K"), which give the cell override K. The layer with the priority
// property is not that layer: its non-empty gids give their cells priority, and it is never
// passed over. A map smaller than 512 x 512 fills the top-left cells, the rest empty. `cells`
// (512 x 512) and `attrs` (likewise, when given) are written only when the map loads; a refused
// map leaves them untouched. The bytes are parsed in place and left changed; XML that pugixml
// cannot hold within its budget is "TOO BIG".
TmxResult tmx_decode(uint8_t* bytes, size_t size, uint16_t* cells, uint8_t* attrs = nullptr);
