// Build-time generator: turns Unifont's hex glyphs into the compact table the text layer embeds.
// Keeps the 8x16 glyphs of bytes 0x20..0x7E and the 16x16 glyphs of the Hangul syllables
// U+AC00..U+D7A3 in tables of their own, and every other glyph of the basic plane (U+0080..U+FFFF)
// in two tables sorted by code point, one of 8x16 glyphs and one of 16x16 ones, each with its
// list of code points; the program never reads the font at run time.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

static int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One table of glyphs of `size` bytes: code points ascending, glyph bytes in the same order.
struct GlyphTable {
    std::vector<unsigned> codes;
    std::vector<unsigned char> bytes;
};

static void table_write(FILE* out, const char* name, int size, const GlyphTable& t) {
    std::fprintf(out, "extern const int %s_count = %zu;\n", name, t.codes.size());
    std::fprintf(out, "extern const uint16_t %s_codes[] = {\n", name);
    for (size_t i = 0; i < t.codes.size(); i++) std::fprintf(out, "%u,%s", t.codes[i], i % 16 == 15 ? "\n" : "");
    std::fprintf(out, "};\nextern const uint8_t %s[][%d] = {\n", name, size);
    for (size_t i = 0; i < t.codes.size(); i++) {
        std::fprintf(out, "{");
        for (int k = 0; k < size; k++) std::fprintf(out, "%u,", t.bytes[i * size + k]);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen unifont.hex out.cpp\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const unsigned hangul_first = 0xAC00, hangul_count = 11172;
    std::vector<unsigned char> ascii(95 * 16, 0), hangul(hangul_count * 32, 0);
    std::vector<bool> have_ascii(95, false), have_hangul(hangul_count, false);
    // Unifont's file is sorted by code point; the other glyphs are kept in its order.
    GlyphTable narrow, wide;
    unsigned last = 0;
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        unsigned cp = std::strtoul(line.substr(0, colon).c_str(), nullptr, 16);
        std::string hex = line.substr(colon + 1);
        while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
        std::vector<unsigned char> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            int hi = hexval(hex[i]), lo = hexval(hex[i + 1]);
            if (hi < 0 || lo < 0) { bytes.clear(); break; }
            bytes.push_back((unsigned char)(hi * 16 + lo));
        }
        if (cp >= 0x20 && cp <= 0x7E && bytes.size() == 16) {
            std::memcpy(&ascii[(cp - 0x20) * 16], bytes.data(), 16);
            have_ascii[cp - 0x20] = true;
        } else if (cp >= hangul_first && cp < hangul_first + hangul_count && bytes.size() == 32) {
            std::memcpy(&hangul[(cp - hangul_first) * 32], bytes.data(), 32);
            have_hangul[cp - hangul_first] = true;
        } else if (cp >= 0x80 && cp <= 0xFFFF && (bytes.size() == 16 || bytes.size() == 32)) {
            if (cp <= last) { std::fprintf(stderr, "fontgen: U+%04X out of order\n", cp); return 1; }
            last = cp;
            GlyphTable& t = bytes.size() == 16 ? narrow : wide;
            t.codes.push_back(cp);
            t.bytes.insert(t.bytes.end(), bytes.begin(), bytes.end());
        }
    }
    for (unsigned i = 0; i < 95; i++)
        if (!have_ascii[i]) { std::fprintf(stderr, "fontgen: glyph U+%04X missing\n", i + 0x20); return 1; }
    for (unsigned i = 0; i < hangul_count; i++)
        if (!have_hangul[i]) { std::fprintf(stderr, "fontgen: glyph U+%04X missing\n", i + hangul_first); return 1; }

    FILE* out = std::fopen(argv[2], "w");
    if (!out) { std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]); return 1; }
    std::fprintf(out, "// Generated from Unifont by tools/fontgen.cpp; do not edit.\n#include <cstdint>\n");
    std::fprintf(out, "extern const uint8_t font_ascii[95][16] = {\n");
    for (unsigned i = 0; i < 95; i++) {
        std::fprintf(out, "{");
        for (int k = 0; k < 16; k++) std::fprintf(out, "%u,", ascii[i * 16 + k]);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\nextern const uint8_t font_hangul[11172][32] = {\n");
    for (unsigned i = 0; i < hangul_count; i++) {
        std::fprintf(out, "{");
        for (int k = 0; k < 32; k++) std::fprintf(out, "%u,", hangul[i * 32 + k]);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
    table_write(out, "font_narrow", 16, narrow);
    table_write(out, "font_wide", 32, wide);
    return std::fclose(out) == 0 ? 0 : 1;
}
