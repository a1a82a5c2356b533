// The `shot` writer: the shown screen (the surface with any layer over it, as the window shows
// it) as an 8-bit indexed PNG whose pixel values are the colour indices and whose palette is the
// colour table as shown, written whole through output_write.
#include <string>

#include "platform/display.h"
#include "platform/png.h"
#include "platform/safe_write.h"
#include "platform/script.h"

bool shot_write(const char* path) {
    uint8_t colors[768];
    png_palette_widen(table_shown(), colors);   // as the window shows them
    std::string png;
    if (!png_encode_indexed(SHOWN_W, SHOWN_H, frame_shown(), SURFACE_W, colors, &png)) return false;
    return output_write(path, reinterpret_cast<const uint8_t*>(png.data()), png.size()) == nullptr;
}
