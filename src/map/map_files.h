// The pattern map in files: a Tiled map (TMX) whose tileset is the page, saved beside it as a
// PNG, and a raw export for game code. What the map screen's SAVE and LOAD run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "doc/page_file.h"
#include "files/picture.h"

// Writes the map to `path`. A name ending in ".BIN" (any case) gets the raw cells and their
// version (map_bin.h's bin_file_encode); any other gets the TMX, and beside it its tileset: under
// the name the loaded map gave it when that is a PNG in the map's folder or below it, the map goes
// back into that folder and the page holds that picture exactly, else NAME-TILES.PNG, NAME being
// the file's name without its extension (NAME.PNG for a NAME that ends in -TILES already): the
// page as it is on the screen (the caller takes the cursor off it) as an 8-bit
// indexed 256 x 256 PNG with the whole palette. Each file is written safely (platform/safe_write.h),
// the tiles first. nullptr when all was written, else the reason ("DENIED", "FULL", "ERROR", or
// "BAD NAME" for a TMX whose name is not well-formed UTF-8 free of control characters, which the
// map's XML could not hold), and no file has changed: tiles written for a map file that then
// failed are taken back. A map written is the map's file (map_file, and map_tiles its tileset's).
const char* map_save(const char* path);
// Whether map_save(path) would write over a file (the map, or its tiles picture) that holds other
// bytes than this editor last read or wrote there (doc/file_stamps.h).
bool map_files_changed(const char* path);

// Loads the TMX map `path` (a regular file of at most TMX_MAX_BYTES) into pattern_map. When the
// first tileset's image (named relative to the map's directory) is a 256 x 256 picture of one
// index a pixel, an indexed PNG or an 8-bit PCX, it goes into the page and its colours into the
// user colours 0..239, as a PCX picture does, the held pattern takes the new tile's picture and
// the picture's file becomes the page's (file_name, the file Ctrl+S writes to), as after a load.
// nullptr when the cells loaded, and *note is then nullptr, or "CUT TO 512" (a larger map gave
// its top-left cells), or "CELLS ONLY" (the page was left as it was: no image named, or one
// that is missing or not such a picture). Otherwise the reason, and nothing has changed. The
// caller takes the cursor off the page and the map window and redraws the map. *passed_over,
// where given, names the map's layers the load did not take (TmxResult::passed_over).
const char* map_load(const char* path, const char** note, std::string* passed_over = nullptr);
// A map file read as map_load reads it, before anything changes: its cells, and its tiles where
// they can be the page, with the page's file record they bring.
struct MapRead {
    std::vector<uint16_t> cells;     // MAP_SIZE x MAP_SIZE, column by column as pattern_map
    std::vector<uint8_t> attrs;      // the cells' attributes, as cell_attrs
    bool with_tiles = false;
    std::unique_ptr<Picture> tiles;
    PageFile tiles_file;
    const char* note = nullptr;      // as map_load's
    std::string passed_over;
    // Why the tiles did not load (nullptr when they did): the reason the picture was refused
    // with, or one of the two below.
    const char* tiles_refused = nullptr;
    std::string file;                // the map file, absolute: map_file once applied
    std::string tiles_named;         // the tileset picture as the map names it: map_tiles
    int console = -1;                // the console the map names, a row of the table, or -1
    FileStamp stamp{};               // what the map file held when it was read (doc/file_stamps.h)
};
inline constexpr char MAP_TILES_NO_IMAGE[] = "NO IMAGE";      // the map names no usable tileset image
inline constexpr char MAP_TILES_NOT_PAGE[] = "NOT 256x256";   // the picture is not 256 wide and as tall
const char* map_read(const char* path, MapRead* read);
// The map read into pattern_map, and its tiles, where it has them, onto the page by the one load
// (files/page_load.h, with `zoom` as there); the held pattern takes the new tile's picture. A
// console the map names becomes the document's.
void map_apply(const MapRead& read, bool zoom);

// The top line's note naming the layers a load passed over: "SKIPPED " and their names.
std::string layers_note(const std::string& passed_over);
