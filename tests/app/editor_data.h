// What the editor's data is at the end of a run (page, palette, map, file name), for tests that
// compare runs: undo against the state before a step, a resumed session against the one kept.
#pragma once
#include <string>
#include <vector>

#include "files/browser.h"
#include "map/map_view.h"
#include "palette/palette.h"
#include "ui/undo.h"

// The page as it is under the cursor and the frames, the palette, the map and the file name.
struct Data {
    std::vector<uint8_t> page, colours;
    std::vector<uint16_t> map;
    std::string name;
    bool operator==(const Data&) const = default;
};

inline Data data_now() {
    Data d;
    d.page.resize(256 * 256);
    undo_page_read(d.page.data());
    d.colours.assign(palette, palette + 768);
    d.map.assign(pattern_map, pattern_map + MAP_SIZE * MAP_SIZE);
    d.name = file_name;
    return d;
}

inline std::string differences(const Data& a, const Data& b) {
    std::string s;
    if (a.page != b.page) s += " page";
    if (a.colours != b.colours) s += " palette";
    if (a.map != b.map) s += " map";
    if (a.name != b.name) s += " name (" + a.name + " vs " + b.name + ")";
    return s.empty() ? " nothing" : s;
}

