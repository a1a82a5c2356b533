#include "doc/palette_store.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/hot_loop.h"
#include "platform/start_values.h"

uint8_t palette[768];

static void palette_store_reset() { std::memset(palette, 0, sizeof palette); }
static const StartValues palette_store_start_values(palette_store_reset);

// The distances of a block of entries first, in a loop the compiler widens, then the first of the
// least: the same entry as a walk that keeps the first of the nearest, at a fraction of its time.
HOT_LOOP int palette_nearest(const uint8_t* rgb, const uint8_t* entries, int n) {
    constexpr int BLOCK = 64;
    int best = 0, best_d = INT_MAX;
    for (int start = 0; start < n; start += BLOCK) {
        const int m = std::min(BLOCK, n - start);
        int d[BLOCK];
        for (int e = 0; e < m; e++) {
            const uint8_t* p = entries + 3 * (start + e);
            const int dr = p[0] - rgb[0], dg = p[1] - rgb[1], db = p[2] - rgb[2];
            d[e] = dr * dr + dg * dg + db * db;
        }
        int least = INT_MAX;
        for (int e = 0; e < m; e++) least = std::min(least, d[e]);
        if (least < best_d) {
            best_d = least;
            best = start + static_cast<int>(std::find(d, d + m, least) - d);
        }
    }
    return best;
}
