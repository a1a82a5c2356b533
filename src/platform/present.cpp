#include "platform/present.h"

#include "platform/display.h"

// The DAC keeps only the low six bits of what it is given.
static uint32_t widen(uint8_t c) {
    c &= 63;
    return (uint32_t)((c << 2) | (c >> 4));
}

uint32_t present_argb(const uint8_t* entry) {
    return 0xFF000000u | widen(entry[0]) << 16 | widen(entry[1]) << 8 | widen(entry[2]);
}

void present_convert(const uint8_t* surface, const uint8_t* table, uint32_t* argb) {
    // The table can change between any two frames, so the lookup is rebuilt every time; 256
    // entries cost far less than the 307,200 pixels they then serve.
    uint32_t lookup[256];
    for (int i = 0; i < 256; i++) lookup[i] = present_argb(table + 3 * i);

    for (int y = 0; y < SHOWN_H; y++) {
        const uint8_t* src = surface + y * SURFACE_W;
        uint32_t* dst = argb + y * SHOWN_W;
        for (int x = 0; x < SHOWN_W; x++) dst[x] = lookup[src[x]];
    }
}
