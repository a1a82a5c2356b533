/*
 * Picks a file format from a table of rows and passes the work to that format's reader or writer.
 * The lookups yield an action, by signature first and by name pattern second, and the decode and
 * encode switches run on it. Rows are searched from the top, so their order settles ties and
 * defaults.
 */
#include "files/codecs.h"

#include <cstring>

#include "files/palette_formats.h"
#include "files/pcx.h"
#include "files/pcx_load.h"
#include "files/picture.h"
#include "files/png_picture.h"
#include "platform/text.h"

const Codec codecs[] = {
    // name, patterns, signature, its bytes, action, uses, exact
    {"PCX", {"*.PCX", nullptr}, "\x0A", 1, CODEC_PCX, CODEC_PLAIN | CODEC_OPEN | CODEC_SAVE, true},
    {"PNG", {"*.PNG", nullptr}, "\x89PNG\r\n\x1A\n", 8, CODEC_PNG, CODEC_OPEN | CODEC_SAVE, true},
    {"JASC-PAL", {"*.PAL", nullptr}, "JASC-PAL", 8, CODEC_JASC, CODEC_PALETTE | CODEC_SAVE, false},
    {"GPL", {"*.GPL", nullptr}, "GIMP Palette", 12, CODEC_GIMP, CODEC_PALETTE | CODEC_SAVE, false},
    {"ACT", {"*.ACT", nullptr}, "", 0, CODEC_ACT, CODEC_PALETTE | CODEC_SAVE, false},   // no signature
};
const int codec_count = sizeof codecs / sizeof codecs[0];
static_assert(CODEC_PCX == 0, "the page's file record starts as format 0, a PCX");

const Codec& codec_of(int action) {
    for (const Codec& c : codecs)
        if (c.action == action) return c;
    // An action without a row, such as the -1 of a failed lookup, gets the PCX row, so the
    // reference returned is always valid.
    return codecs[0];
}

int codec_named(const std::string& name) {
    for (const Codec& c : codecs)
        if (name == c.name) return c.action;
    return -1;
}

int codec_matching_name(const std::string& name, int use) {
    for (const Codec& c : codecs) {
        if (!(c.uses & use)) continue;
        for (const char* pattern : c.patterns)
            if (pattern && name_ends_with(name, pattern + 1)) return c.action;   // "*.PCX": ".PCX"
    }
    return -1;
}

int codec_for_name(const std::string& name, int use) {
    const int matched = codec_matching_name(name, use);
    if (matched >= 0) return matched;
    // With no pattern matched, table order decides: a name without an extension gives CODEC_JASC
    // for CODEC_PALETTE and CODEC_PCX for CODEC_OPEN.
    for (const Codec& c : codecs)
        if (c.uses & use) return c.action;
    return -1;
}

bool codec_is_palette(int action) { return (codec_of(action).uses & CODEC_PALETTE) != 0; }

int codec_for_bytes(const uint8_t* start, size_t got) {
    for (const Codec& c : codecs) {
        const size_t n = static_cast<size_t>(c.signature_bytes);
        // Rows without a signature must be skipped, since comparing 0 bytes would match every
        // file. A file shorter than a signature can't match it either.
        if (n > 0 && got >= n && std::memcmp(start, c.signature, n) == 0) return c.action;
    }
    return -1;
}

int codec_for_file(const uint8_t* start, size_t got, const std::string& name, int use) {
    const int by_bytes = codec_for_bytes(start, got);
    // A signature outside `use` is ignored: PNG bytes under CODEC_PLAIN fall through to the name,
    // which can only give CODEC_PCX there.
    if (by_bytes >= 0 && (codec_of(by_bytes).uses & use)) return by_bytes;
    return codec_for_name(name, use);
}

const char* codec_decode(int action, FileBytes* file, int kinds, Image* image, Picture* about) {
    // Stays the answer for an action without a case below, so a palette format is refused as a
    // picture.
    const char* refused = PCX_NOT_PCX;
    switch (action) {
        case CODEC_PCX: refused = pcx_load(file, kinds, image, about); break;
        case CODEC_PNG: refused = png_image_read(file, image, about); break;
    }
    // The format is recorded only after a successful decode; a refusal doesn't set it here.
    if (!refused) about->format = action;
    return refused;
}

const char* codec_palette_decode(int action, const uint8_t* bytes, size_t n, uint8_t* entries, int* count) {
    switch (action) {
        case CODEC_JASC: return jasc_decode(bytes, n, entries, count);
        case CODEC_GIMP: return gimp_decode(bytes, n, entries, count);
        case CODEC_ACT: return act_decode(bytes, n, entries, count);
    }
    *count = 0;
    return PALETTE_BAD_ENTRY;
}

bool codec_encode(int action, const uint8_t* page, const uint8_t* palette, std::vector<uint8_t>* bytes) {
    // Emptied first, so a refused PNG or an unknown action leaves no bytes of an earlier file.
    bytes->clear();
    switch (action) {
        case CODEC_JASC: *bytes = jasc_encode(palette); return true;
        case CODEC_GIMP: *bytes = gimp_encode(palette); return true;
        case CODEC_ACT: *bytes = act_encode(palette); return true;
        case CODEC_PCX: *bytes = pcx_encode(page, palette); return true;
        case CODEC_PNG: {
            std::string png;
            if (!page_png_encode(page, palette, &png)) return false;
            bytes->assign(png.begin(), png.end());
            return true;
        }
    }
    return false;
}
