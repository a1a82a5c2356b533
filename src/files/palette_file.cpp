/*
 * Takes a palette file from disk to the live palette: the bytes are read whole up to a size cap,
 * the codec table picks and runs a decoder into a scratch buffer, and the 8-bit entries are cut to
 * 6 bits in the palette, which then goes to the display and the RGB panel. A refusal in reading or
 * decoding returns its reason before the palette is touched.
 */
#include "files/palette_file.h"

#include <algorithm>
#include <vector>

#include "doc/palette_store.h"
#include "files/codecs.h"
#include "files/file_read.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"

// A palette file is text of a few kilobytes, or 772 bytes: larger is no palette.
constexpr size_t PALETTE_FILE_MAX = size_t(1) << 20;

bool palette_file_named(const char* path) { return codec_matching_name(path, CODEC_PALETTE) >= 0; }

const char* palette_file_read(const char* path, PaletteRead* read) {
    std::vector<uint8_t> bytes;
    if (const char* refused = file_read(path, PALETTE_FILE_MAX, &bytes)) return refused;
    const int format = codec_for_file(bytes.data(), bytes.size(), path, CODEC_PALETTE);
    static PaletteRead decoded;   // *read stays as it was on a refusal
    if (const char* refused = codec_palette_decode(format, bytes.data(), bytes.size(), decoded.entries, &decoded.count))
        return refused;
    *read = decoded;
    return nullptr;
}

void palette_file_colours(const PaletteRead& read, uint8_t* table) {
    const int n = std::min(read.count, USER_COLORS);
    // The index runs over components, three to an entry; dropping the low two bits takes 255 to 63
    // and 130 to 32.
    for (int i = 0; i < 3 * n; i++) table[i] = static_cast<uint8_t>(read.entries[i] >> 2);
}

void palette_file_put(const PaletteRead& read) {
    palette_file_colours(read, palette);
    set_dac(0, 255, palette);
    rgb_panel_refresh();
}

const char* palette_file_load(const char* path) {
    static PaletteRead read;
    if (const char* refused = palette_file_read(path, &read)) return refused;
    palette_file_put(read);
    return nullptr;
}
