#include "files/export_format.h"

const ExportTargetInfo export_targets[TARGET_COUNT] = {
    {"GBA", "gba", 16, 1024, false},
    {"SNES", "snes", 8, 1024, false},
    {"MD", "md", 4, 2048, true},
};

uint16_t entry_pack(int target, HardwareEntry e) {
    unsigned h = (e.flips & FLIP_H) ? 1 : 0, v = (e.flips & FLIP_V) ? 1 : 0;
    switch (target) {
    case TARGET_GBA: return (uint16_t)((e.tile & 0x3FF) | h << 10 | v << 11 | (e.palette & 15u) << 12);
    case TARGET_SNES: return (uint16_t)((e.tile & 0x3FF) | (e.palette & 7u) << 10 | h << 14 | v << 15);
    default: return (uint16_t)((e.tile & 0x7FF) | h << 11 | v << 12 | (e.palette & 3u) << 13);
    }
}

void word_append(int target, uint16_t value, std::string* out) {
    char lo = (char)(value & 0xFF), hi = (char)(value >> 8);
    if (export_targets[target].big_endian) {
        out->push_back(hi);
        out->push_back(lo);
    } else {
        out->push_back(lo);
        out->push_back(hi);
    }
}

void tile_append(int target, const uint8_t* pixels, std::string* out) {
    char bytes[32];
    if (target == TARGET_SNES) {
        // Bit planes: 0 and 1 interleaved by row in the first half, 2 and 3 in the second; bit 7
        // holds the left pixel.
        for (int r = 0; r < 8; r++) {
            uint8_t plane[4] = {0, 0, 0, 0};
            for (int c = 0; c < 8; c++)
                for (int b = 0; b < 4; b++)
                    if (pixels[r * 8 + c] >> b & 1) plane[b] |= (uint8_t)(0x80 >> c);
            bytes[2 * r] = (char)plane[0];
            bytes[2 * r + 1] = (char)plane[1];
            bytes[16 + 2 * r] = (char)plane[2];
            bytes[17 + 2 * r] = (char)plane[3];
        }
    } else {
        // Two pixels a byte: the left one in the low nibble on the GBA, in the high one on the MD.
        int left = target == TARGET_GBA ? 0 : 4;
        for (int i = 0; i < 32; i++)
            bytes[i] = (char)((pixels[2 * i] & 15) << left | (pixels[2 * i + 1] & 15) << (4 - left));
    }
    out->append(bytes, 32);
}

uint16_t colour_pack(int target, const uint8_t* rgb) {
    unsigned r = rgb[0] >> 1, g = rgb[1] >> 1, b = rgb[2] >> 1;
    if (target == TARGET_MD) return (uint16_t)((r >> 2) << 1 | (g >> 2) << 5 | (b >> 2) << 9);
    return (uint16_t)(r | g << 5 | b << 10);
}
