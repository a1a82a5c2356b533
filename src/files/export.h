// The export: the page's cells as a console's background tiles, its banks as the console's
// palettes, the page as one screen of map entries, its 256 patterns as metatiles and the pattern
// map as raw cells and as hardware entries. Plain memory code: the files come back as bytes.
//
// Colour 0 of every hardware palette is transparent and shows the backdrop, so a pixel whose
// value is 16k (colour 0 of bank k) takes no bank: a cell is one tile when all its other pixels
// lie in one bank, and a cell of such pixels only is blank and uses no bank (the cell rule of
// ui/cell_banks.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/export_types.h"

// Encodes the page (256 x 256 pixel values, row by row) with `palette` (256 entries of r, g, b,
// 0..63) for `name` as `options` ask. On a refusal `result->files` is empty.
void export_encode(const uint8_t* page, const uint8_t* palette, const ExportOptions& options,
                   const std::string& name, ExportResult* result);

// Several pages (each with its palette, as export_encode takes them) as one set for `name`: one
// NAME.CHR whose tiles the pages share (deduped across them), one NAME.PAL, and a screen per page
// named for it (names[i] + ".SCR"). The pages must give every bank two of them use the same
// colours; the packing is per file as export_encode's; no map, region or source format.
void export_encode_set(const std::vector<const uint8_t*>& pages, const std::vector<const uint8_t*>& palettes,
                       const std::vector<std::string>& names, const ExportOptions& options, const std::string& name,
                       ExportResult* result);

// The name the files take: `typed` without its directory and its last extension.
std::string export_stem(const std::string& typed);
