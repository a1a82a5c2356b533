#include "files/export_text.h"

#include <cstdarg>
#include <cstdio>

#include "platform/file_stamp.h"

namespace {

const char* const file_roles[][2] = {
    {"CHR", "the tiles, 32 bytes each"},
    {"PAL", "the palettes, 16 colours of 2 bytes each"},
    {"SCR", "the page as one 32 x 32 screen of map entries, row by row"},
    {"MTL", "the 256 patterns as metatiles: 4 entries each (top-left, top-right, bottom-left, "
            "bottom-right), pattern 0 blank"},
    {"MAP", "the pattern map: 512 x 512 cell values, row by row; pattern v & 255, bit 13 flips "
            "left-right, bit 14 up-down"},
    {"REG", "the region as map entries"},
};

// One line of the text; the compiler checks each format against its arguments.
[[gnu::format(printf, 2, 3)]] void line(std::string* out, const char* fmt, ...) {
    char text[400];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    *out += text;
    *out += '\n';
}

}  // namespace

std::string export_text(const ExportOptions& o, const std::string& name, const ExportResult& result) {
    const ExportSummary& s = result.summary;
    const Console& k = consoles[o.target];
    std::string out;
    line(&out, "%s exported for the %s", name.c_str(), k.detail);
    line(&out, "options: flip %s, dedupe %s, tile base %d", o.flip && console_flips(o.target) ? "on" : "off",
         o.dedupe ? "on" : "off", o.tile_base);
    out += '\n';
    line(&out, "files:");
    for (const ExportFile& f : result.files) {
        const char* role = "";
        for (const auto& r : file_roles)
            if (f.ext == r[0]) role = r[1];
        if (f.ext == "PAL" && k.colour_bytes == 1) role = "the palettes, 16 colours of 1 byte each";
        line(&out, "  %s.%s  %7zu bytes  CRC-32 %08x  %s", name.c_str(), f.ext.c_str(), f.bytes.size(),
             crc32_of(reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size()), role);
    }
    if (o.region) {
        if (k.plane_h == 0)
            line(&out, "  region %d,%d,%d,%d (map cells): %d rows of a %d-entry plane", o.region_x, o.region_y,
                 o.region_w, o.region_h, 2 * o.region_h, k.plane_w);
        else
            line(&out, "  region %d,%d,%d,%d (map cells): %d x %d entries in blocks of %d x %d, padded with "
                 "blank entries", o.region_x, o.region_y, o.region_w, o.region_h, 2 * o.region_w, 2 * o.region_h,
                 k.plane_w, k.plane_h);
    }
    out += '\n';
    line(&out, "tiles: %d, numbered %d..%d%s", s.tiles, o.tile_base, o.tile_base + s.tiles - 1,
         o.dedupe ? " (tile 0 of the file is blank)" : " (tile n is cell n)");
    line(&out, "cells: 1024, %d blank", s.blank_cells);
    int banks = 0;
    for (int k = 0; k < 16; k++) banks += s.banks_used >> k & 1;
    line(&out, "banks: %d used; palettes: %d in the file", banks, k.palettes);
    line(&out, "bank -> palette%s:", s.packed ? " (packed in ascending order)" : " (bank k is palette k)");
    for (int k = 0; k < 16; k++)
        if (s.banks_used >> k & 1) line(&out, "  %2d -> %d", k, s.bank_palette[k]);
    line(&out, "screen: %d x %d pixels of the plane at a time", k.screen_w, k.screen_h);
    line(&out, "colours: %s", k.colours_text);
    line(&out, "%s", k.zero_text);
    if (*k.note) {
        out += '\n';
        out += k.note;
        out += '\n';
    }
    if (!s.warnings.empty()) {
        out += '\n';
        line(&out, "warnings:");
        for (const std::string& w : s.warnings) line(&out, "  %s", w.c_str());
    }
    return out;
}
