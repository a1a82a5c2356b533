/*
 * Writes the plain-text account of an export: its options, the files with sizes and checksums, the
 * tiles, the banks and the notes on the console. Nothing is encoded here; the figures come from
 * the result and its summary, and the console's facts from its row. The sections follow one
 * another in a fixed order, and those on arrays, packing, region, pictures and warnings appear
 * only when there is something to say. role_of supplies the description of each file, and `line`
 * ends each line it formats.
 */
#include "files/export_text.h"

#include <algorithm>
#include <cstdarg>

#include "files/export_pack.h"
#include "files/export_source.h"
#include "files/text_printf.h"
#include "platform/file_stamp.h"

namespace {

// Looked up by the exact extension, case included.
const char* const file_roles[][2] = {
    {"CHR", "the tiles, 32 bytes each"},
    {"PAL", "the palettes, 16 colours of 2 bytes each"},
    {"SCR", "the page as one 32 x 32 screen of map entries, row by row"},
    {"MTL", "the 256 patterns as metatiles: 4 entries each (top-left, top-right, bottom-left, "
            "bottom-right), pattern 0 blank"},
    {"MAP", "the pattern map: 512 x 512 cell values, row by row; pattern v & 255, bit 13 flips "
            "left-right, bit 14 up-down"},
    {"REG", "the region as map entries"},
    {"ATR", "the pattern map's attributes: 512 x 512 bytes, row by row; bits 0-3 the palette "
            "override's bank + 1 (0: none), bit 4 priority"},
    {"h", "the arrays' declarations and the counts"},
    {"c", "the arrays, each file's bytes"},
    {"s", "the arrays, each file's bytes, for the assembler"},
    {"-SET.PNG", "the tiles in file order, 16 to a row, each in its bank's colours"},
};
const char* const packing_names[] = {"", "LZ77 (type 0x10, as LZ77UnCompVram unpacks it)",
                                     "run-length (type 0x30, as RLUnCompVram unpacks it)"};

// The first two tests have to come before the table. A dot inside the extension marks a picture's
// own screen, except in "-SET.PNG", which has a dot too and is told apart by its leading '-'. The
// PAL test replaces the table's text, which speaks of 2 bytes a colour. An extension not found
// gives an empty description.
const char* role_of(const std::string& ext, const Console& k) {
    if (ext.find('.') != std::string::npos && ext[0] != '-') return "the picture as one 32 x 32 screen of map entries, row by row";
    if (ext == "PAL" && k.colour_bytes == 1) return "the palettes, 16 colours of 1 byte each";
    for (const auto& r : file_roles)
        if (ext == r[0]) return r[1];
    return "";
}

// One line of the text; the compiler checks each format against its arguments.
[[gnu::format(printf, 2, 3)]] void line(std::string* out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    text_vappend(out, fmt, args);
    va_end(args);
    *out += '\n';
}

}  // namespace

std::string export_text(const ExportOptions& o, const std::string& name, const ExportResult& result) {
    const ExportSummary& s = result.summary;
    const Console& k = consoles[o.target];
    std::string out;
    line(&out, "%s exported for the %s", name.c_str(), k.detail);
    // Flip is reported as it took effect: "off" for a console without a flip bit, even where the
    // option is on.
    line(&out, "options: flip %s, dedupe %s, tile base %d", o.flip && console_flips(o.target) ? "on" : "off",
         o.dedupe ? "on" : "off", o.tile_base);
    out += '\n';
    line(&out, "files:");
    // Measured over all the names before the first is printed, as the width is an argument of each
    // line.
    int width = 0;   // the names in a column of their longest
    for (const ExportFile& f : result.files) width = std::max(width, (int)export_file_name(name, f.ext).size());
    for (const ExportFile& f : result.files)
        line(&out, "  %-*s  %7zu bytes  CRC-32 %08x  %s", width, export_file_name(name, f.ext).c_str(), f.bytes.size(),
             crc32_of(reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size()), role_of(f.ext, k));
    // In the source formats the list above names the source files, so the arrays inside them are
    // listed here from the summary's parts.
    if (o.format != FORMAT_BIN) {
        std::string id = source_identifier(name);
        line(&out, "arrays (each with its length in %s_EXT_len):", id.c_str());
        for (const ExportPart& p : s.parts)
            line(&out, "  %s_%s  %7zu bytes  %s", id.c_str(), p.ext.c_str(), p.size, role_of(p.ext, k));
    }
    // The sizes show what packing gained for each part. A part is named as the reader will meet
    // it: by file name for FORMAT_BIN, by array name otherwise.
    if (o.packing != PACK_NONE) {
        line(&out, "packed, %s:", packing_names[o.packing]);
        for (const ExportPart& p : s.parts)
            if (p.packed)
                line(&out, "  %s  %zu bytes packed, %zu unpacked",
                     (o.format == FORMAT_BIN ? export_file_name(name, p.ext) : source_identifier(name) + "_" + p.ext).c_str(),
                     p.size, p.unpacked);
        line(&out, "  PAL is not packed");
    }
    // A map cell is 2 x 2 entries, hence the doubling: a region 16 cells wide and 12 high makes 32
    // x 24 entries. A plane_h of 0 marks a console whose region is written as rows of the full
    // plane width and not as blocks.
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
    // The last number is inclusive: 100 tiles from base 256 are numbered 256..355.
    line(&out, "tiles: %d, numbered %d..%d%s", s.tiles, o.tile_base, o.tile_base + s.tiles - 1,
         o.dedupe ? " (tile 0 of the file is blank)" : " (tile n is cell n)");
    // Each picture is a screen of 32 x 32 = 1024 cells. An empty `added` stands for the single
    // page and counts as one; three pictures give 3072.
    line(&out, "cells: %d, %d blank", 1024 * std::max<int>(1, (int)s.added.size()), s.blank_cells);
    if (!s.added.empty()) {
        line(&out, "pictures (the tiles each adds to %s.CHR, in this order):", name.c_str());
        for (const auto& [picture, tiles] : s.added) line(&out, "  %s  %d", picture.c_str(), tiles);
    }
    int banks = 0;
    // Counts the set bits, one for each bank: 0x0005 gives 2, and the list below then shows banks
    // 0 and 2. The loop's k hides the console k, which is back in force on the line after.
    for (int k = 0; k < 16; k++) banks += s.banks_used >> k & 1;
    line(&out, "banks: %d used; palettes: %d in the file", banks, k.palettes);
    line(&out, "bank -> palette%s:", s.packed ? " (packed in ascending order)" : " (bank k is palette k)");
    for (int k = 0; k < 16; k++)
        if (s.banks_used >> k & 1) line(&out, "  %2d -> %d", k, s.bank_palette[k]);
    line(&out, "screen: %d x %d pixels of the plane at a time", k.screen_w, k.screen_h);
    line(&out, "colours: %s", k.colours_text);
    // Passed through "%s" so that a percent sign in the text is not read as a conversion.
    line(&out, "%s", k.zero_text);
    // Tests the first character, so a console without a note needs an empty string here and not a
    // null pointer. The note is appended as it is, without formatting.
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
