#include "doc/palette_store.h"

#include <cstring>

#include "platform/start_values.h"

uint8_t palette[768];

static void palette_store_reset() { std::memset(palette, 0, sizeof palette); }
static const StartValues start_values(palette_store_reset);
