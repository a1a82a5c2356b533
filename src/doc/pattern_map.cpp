/*
 * Holds the map's globals and stamps written columns with a rising count, so a reader can tell
 * which changed since the count it last saw.
 */
#include "doc/pattern_map.h"

#include <algorithm>

#include "platform/start_values.h"

uint16_t pattern_map[MAP_SIZE * MAP_SIZE];
uint8_t cell_attrs[MAP_SIZE * MAP_SIZE];
std::string map_file, map_tiles;
uint64_t map_changes;
uint64_t map_column_change[MAP_SIZE];

void map_columns_changed(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, MAP_SIZE - 1);
    if (first > last) return;
    map_changes++;
    std::fill(map_column_change + first, map_column_change + last + 1, map_changes);
}

// Without a slash, npos + 1 wraps to 0 and the whole string is returned.
std::string map_file_name() { return map_file.substr(map_file.rfind('/') + 1); }

void attr_recolour(uint8_t a, uint8_t* pixels, int n) {
    if (!(a & ATTR_OVERRIDE)) return;
    for (int i = 0; i < n; i++) pixels[i] = attr_pixel(a, pixels[i]);
}

static void pattern_map_reset() {
    zero_fill(pattern_map, sizeof pattern_map);
    zero_fill(cell_attrs, sizeof cell_attrs);
    // Raises the count instead of zeroing it, so counts kept from before the reset show as
    // outdated.
    map_all_changed();
    map_file.clear();
    map_tiles.clear();
}
static const StartValues pattern_map_start_values(pattern_map_reset);
