// The document as one value: the page, the palette, the pattern map with its cells' attributes and the page's file. The
// history of undo keeps one as its base, the session the one it last wrote.
#pragma once
#include <array>
#include <cstdint>

#include "doc/page_file.h"
#include "doc/pattern_map.h"

constexpr int PAGE_SIZE = 256;   // the page: 256 rows of 256 pixels

// Held in arrays, so that one in static storage costs no memory until it is written.
struct Document {
    std::array<uint8_t, PAGE_SIZE * PAGE_SIZE> page;   // row by row
    std::array<uint8_t, 768> colours;                  // as `palette`
    std::array<uint16_t, MAP_SIZE * MAP_SIZE> map;     // as `pattern_map`
    std::array<uint8_t, MAP_SIZE * MAP_SIZE> attrs;    // as `cell_attrs`
    PageFile file;
    bool operator==(const Document&) const = default;
};

// The palette, the map and the file record as they stand into `doc`. The page is the caller's to
// read: it lies on the screen, under whatever is drawn over it.
void document_take(Document* doc);
