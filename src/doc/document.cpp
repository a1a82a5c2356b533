/*
 * Copies the palette, map, attributes and file record byte for byte, so each array must match its
 * global's size.
 */
#include "doc/document.h"

#include <cstring>

#include "doc/palette_store.h"

void document_take(Document* doc) {
    std::memcpy(doc->colours.data(), palette, doc->colours.size());
    std::memcpy(doc->map.data(), pattern_map, sizeof pattern_map);
    std::memcpy(doc->attrs.data(), cell_attrs, sizeof cell_attrs);
    doc->file = page_file_get();
}
