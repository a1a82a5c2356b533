// What the editor's data is at the end of a run (page, palette, map, the page's file), for tests
// that compare runs: undo against the state before a step, a resumed session against the one kept.
#pragma once
#include <string>

#include "doc/document.h"
#include "ui/overlays.h"
#include "ui/undo.h"

using Data = Document;

// The page as it is under the cursor and the frames, the palette, the map and the file record.
inline Data data_now() {
    Data d;
    page_read(d.page.data());
    document_take(&d);
    return d;
}

inline std::string differences(const Data& a, const Data& b) {
    std::string s;
    if (a.page != b.page) s += " page";
    if (a.colours != b.colours) s += " palette";
    if (a.map != b.map) s += " map";
    if (a.file.name != b.file.name) s += " name (" + a.file.name + " vs " + b.file.name + ")";
    if (a.file.extension != b.file.extension) s += " extension (" + a.file.extension + " vs " + b.file.extension + ")";
    if (a.file.path != b.file.path) s += " path (" + a.file.path + " vs " + b.file.path + ")";
    if (a.file.format != b.file.format || a.file.exact != b.file.exact) s += " format or exactness";
    return s.empty() ? " nothing" : s;
}
