#include "doc/palette_store.h"

#include <cstring>

#include "platform/start_values.h"

uint8_t palette[768];

static void palette_store_reset() { std::memset(palette, 0, sizeof palette); }
static const StartValues palette_store_start_values(palette_store_reset);

int palette_nearest(const uint8_t* rgb, const uint8_t* entries, int n) {
    int best = 0, best_d = -1;
    for (int e = 0; e < n; e++) {
        int d = 0;
        for (int k = 0; k < 3; k++) {
            const int diff = entries[3 * e + k] - rgb[k];
            d += diff * diff;
        }
        if (best_d < 0 || d < best_d) {
            best = e;
            best_d = d;
        }
    }
    return best;
}
