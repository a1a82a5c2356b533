#include "files/export_text.h"

#include <cstdarg>
#include <cstdio>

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

const char* target_detail[] = {
    "GBA: text background, 4 bits a pixel; little-endian; entry bits 0-9 tile, 10 h-flip, 11 v-flip, "
    "12-15 palette",
    "SNES: background of 4 bits a pixel (mode 1 BG1 or BG2); little-endian; entry bits 0-9 tile, 10-12 "
    "palette, 13 priority, 14 h-flip, 15 v-flip",
    "Mega Drive: plane; big-endian; entry bits 0-10 tile, 11 h-flip, 12 v-flip, 13-14 palette, 15 "
    "priority",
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
    const ExportTargetInfo& t = export_targets[o.target];
    std::string out;
    line(&out, "%s exported for the %s", name.c_str(), target_detail[o.target]);
    line(&out, "options: flip %s, dedupe %s, tile base %d", o.flip ? "on" : "off", o.dedupe ? "on" : "off",
         o.tile_base);
    out += '\n';
    line(&out, "files:");
    for (const ExportFile& f : result.files) {
        const char* role = "";
        for (const auto& r : file_roles)
            if (f.ext == r[0]) role = r[1];
        line(&out, "  %s.%s  %7zu bytes  %s", name.c_str(), f.ext.c_str(), f.bytes.size(), role);
    }
    if (o.region) {
        if (o.target == TARGET_MD)
            line(&out, "  region %d,%d,%d,%d (map cells): %d rows of a 64-entry plane", o.region_x, o.region_y,
                 o.region_w, o.region_h, 2 * o.region_h);
        else
            line(&out, "  region %d,%d,%d,%d (map cells): %d x %d entries in blocks of 32 x 32, padded with "
                 "blank entries", o.region_x, o.region_y, o.region_w, o.region_h, 2 * o.region_w, 2 * o.region_h);
    }
    out += '\n';
    line(&out, "tiles: %d, numbered %d..%d%s", s.tiles, o.tile_base, o.tile_base + s.tiles - 1,
         o.dedupe ? " (tile 0 of the file is blank)" : " (tile n is cell n)");
    line(&out, "cells: 1024, %d blank", s.blank_cells);
    int banks = 0;
    for (int k = 0; k < 16; k++) banks += s.banks_used >> k & 1;
    line(&out, "banks: %d used; palettes: %d in the file", banks, t.palettes);
    line(&out, "bank -> palette%s:", s.packed ? " (packed in ascending order)" : " (bank k is palette k)");
    for (int k = 0; k < 16; k++)
        if (s.banks_used >> k & 1) line(&out, "  %2d -> %d", k, s.bank_palette[k]);
    if (o.target == TARGET_MD)
        line(&out, "colours: the 5-bit values of the RGB panel shifted right by 2 (c5 >> 2)");
    else
        line(&out, "colours: the 5-bit values of the RGB panel");
    line(&out, "palette 0, colour 0 is the backdrop: page colour 0");
    if (!s.warnings.empty()) {
        out += '\n';
        line(&out, "warnings:");
        for (const std::string& w : s.warnings) line(&out, "  %s", w.c_str());
    }
    return out;
}
