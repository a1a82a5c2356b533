/*
 * Checks whether a file's palette is one the editor could have written, and puts a decoded picture
 * on the screen.
 */
#include "files/picture.h"

#include <cstring>

#include "doc/palette_store.h"
#include "files/page_pixels.h"
#include "platform/dac.h"
#include "platform/display.h"
#include "ui/colors.h"

bool colors_as_written(const uint8_t* entries, int count) {
    if (count != 256) return false;
    // A component of 254 fails: 254 >> 2 is 63, which widens to 255.
    for (int i = 0; i < 768; i++)
        if (entries[i] != component_8bit(entries[i] >> 2)) return false;
    for (int k = 0; k < 16; k++)
        for (int c = 0; c < 3; c++)
            if (entries[3 * (240 + k) + c] >> 2 != ui_colors[k][c]) return false;
    return true;
}

void picture_put(const Picture& picture, int x, int y) {
    // Entries from USER_COLORS up keep the palette store's colours.
    std::memcpy(palette, picture.colors, USER_COLORS * 3);
    set_dac(0, 255, palette);
    page_put(x, y, picture.pixels);
}

