// The `shot` writer: the shown screen as an 8-bit indexed PNG whose pixel values are the colour
// indices and whose palette is the current colour table.
#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/png.h"
#include "platform/script.h"

bool shot_write(const char* path) {
    uint8_t colors[768];
    png_palette_widen(color_table, colors);   // as the window shows them
    std::string png;
    if (!png_encode_indexed(SHOWN_W, SHOWN_H, surface, SURFACE_W, colors, &png)) return false;
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // A full disk may only show when the last buffer goes out.
    return (std::fclose(file) == 0) && ok;
}
