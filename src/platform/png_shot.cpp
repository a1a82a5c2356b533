// The `shot` writer: the shown screen as an 8-bit indexed PNG whose pixel values are the colour
// indices and whose palette is the current colour table.
#include <png.h>

#include <cstdio>

#include "platform/display.h"
#include "platform/host.h"

// The same widening the window applies, so a screenshot shows what the window shows.
static png_byte widen(uint8_t c) {
    c &= 63;
    return (png_byte)((c << 2) | (c >> 4));
}

// libpng reports errors by longjmp; everything that must survive it lives outside this frame.
static bool write_png(FILE* file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    png_init_io(png, file);
    png_set_IHDR(png, info, SHOWN_W, SHOWN_H, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; i++) {
        palette[i].red = widen(color_table[3 * i]);
        palette[i].green = widen(color_table[3 * i + 1]);
        palette[i].blue = widen(color_table[3 * i + 2]);
    }
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < SHOWN_H; y++) png_write_row(png, surface + y * SURFACE_W);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool shot_write(const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = write_png(file);
    // A full disk may only show when the last buffer goes out.
    return (std::fclose(file) == 0) && ok;
}
