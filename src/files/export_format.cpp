/*
 * Packs tiles, colours and map entries into the bytes a console reads. The functions hold no
 * console's layout themselves: shifts, widths, byte order and tile packing come from the row
 * consoles[c], so `c` must be a valid index. Wider values go through word_append, which alone
 * decides the byte order.
 */
#include "files/export_format.h"

bool console_flips(int c) { return consoles[c].hflip_bit >= 0; }

// The tile number and palette are masked to their widths, so a value too large wraps and does not
// spill into its neighbours: with 10 tile bits, tile 1025 becomes 1. A negative bit number means
// the layout has no such bit.
uint16_t entry_pack(int c, HardwareEntry e) {
    const Console& k = consoles[c];
    unsigned v = (e.tile & ((1u << k.tile_bits) - 1)) | (e.palette & ((1u << k.palette_bits) - 1)) << k.palette_shift;
    if (k.hflip_bit >= 0 && (e.flips & FLIP_H)) v |= 1u << k.hflip_bit;
    if (k.vflip_bit >= 0 && (e.flips & FLIP_V)) v |= 1u << k.vflip_bit;
    if (k.priority_bit >= 0 && e.priority) v |= 1u << k.priority_bit;
    return (uint16_t)v;
}

void word_append(int c, uint16_t value, std::string* out) {
    char lo = (char)(value & 0xFF), hi = (char)(value >> 8);
    if (consoles[c].big_endian) {
        out->push_back(hi);
        out->push_back(lo);
    } else {
        out->push_back(lo);
        out->push_back(hi);
    }
}

void tile_append(int c, const uint8_t* pixels, std::string* out) {
    char bytes[32] = {};
    int packing = consoles[c].tile_packing;
    switch (packing) {
    case TILE_NIBBLES_LOW_LEFT:
    case TILE_NIBBLES_HIGH_LEFT: {
        // The shift of the left pixel: for pixels 1 and 2, low-left gives 0x21 and high-left 0x12.
        int left = packing == TILE_NIBBLES_LOW_LEFT ? 0 : 4;
        for (int i = 0; i < 32; i++)
            bytes[i] = (char)((pixels[2 * i] & 15) << left | (pixels[2 * i + 1] & 15) << (4 - left));
        break;
    }
    case TILE_PLANE_PAIRS:
    case TILE_PLANE_ROWS:
        // Bit p of each pixel makes plane p of its row; bit 7 of a plane holds the left pixel.
        for (int r = 0; r < 8; r++) {
            uint8_t plane[4] = {0, 0, 0, 0};
            for (int x = 0; x < 8; x++)
                for (int b = 0; b < 4; b++)
                    if (pixels[r * 8 + x] >> b & 1) plane[b] |= (uint8_t)(0x80 >> x);
            for (int b = 0; b < 4; b++) {
                // Plane rows keep a row's four planes together; plane pairs put planes 0 and 1 of
                // all rows in the first 16 bytes and 2 and 3 in the last. Row 3, plane 2 lands at
                // 14 in the first form and at 22 in the second.
                int at = packing == TILE_PLANE_ROWS ? 4 * r + b : (b >> 1) * 16 + 2 * r + (b & 1);
                bytes[at] = (char)plane[b];
            }
        }
        break;
    }
    out->append(bytes, 32);
}

uint16_t colour_pack(int c, const uint8_t* rgb) {
    const Console& k = consoles[c];
    // For a depth of 3 this is 3, so a component of 63 becomes 7; for a depth of 5 it is 1, and 63
    // becomes 31.
    int drop = 1 + 5 - k.colour_depth;   // 6 bits to the panel's 5, then to the console's depth
    return (uint16_t)((rgb[0] >> drop) << k.red_shift | (rgb[1] >> drop) << k.green_shift |
                      (rgb[2] >> drop) << k.blue_shift);
}

void colour_append(int c, const uint8_t* rgb, std::string* out) {
    uint16_t v = colour_pack(c, rgb);
    if (consoles[c].colour_bytes == 1) out->push_back((char)v);
    else word_append(c, v, out);
}
