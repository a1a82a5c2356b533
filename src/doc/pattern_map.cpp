#include "doc/pattern_map.h"

#include "platform/start_values.h"

uint16_t pattern_map[MAP_SIZE * MAP_SIZE];
uint8_t cell_attrs[MAP_SIZE * MAP_SIZE];
std::string map_file, map_tiles;

std::string map_file_name() { return map_file.substr(map_file.rfind('/') + 1); }

void attr_recolour(uint8_t a, uint8_t* pixels, int n) {
    if (!(a & ATTR_OVERRIDE)) return;
    for (int i = 0; i < n; i++) pixels[i] = attr_pixel(a, pixels[i]);
}

static void pattern_map_reset() {
    zero_fill(pattern_map, sizeof pattern_map);
    zero_fill(cell_attrs, sizeof cell_attrs);
    map_file.clear();
    map_tiles.clear();
}
static const StartValues pattern_map_start_values(pattern_map_reset);
