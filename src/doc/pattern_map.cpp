#include "doc/pattern_map.h"

#include "platform/start_values.h"

uint16_t pattern_map[MAP_SIZE * MAP_SIZE];

static void pattern_map_reset() { zero_fill(pattern_map, sizeof pattern_map); }
static const StartValues pattern_map_start_values(pattern_map_reset);
