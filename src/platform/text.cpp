#include "platform/text.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/display.h"

extern const uint8_t font_ascii[95][16];
extern const uint8_t font_hangul[11172][32];
extern const int font_narrow_count, font_wide_count;
extern const uint16_t font_narrow_codes[], font_wide_codes[];
extern const uint8_t font_narrow[][16], font_wide[][32];

// Johab's 5-bit jamo codes to their index in Unicode order; -1 marks a code with no jamo.
static const int8_t johab_initial[32] = {
    -1, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
    14, 15, 16, 17, 18, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
static const int8_t johab_medial[32] = {
    -1, -1, -1, 0, 1, 2, 3, 4, -1, -1, 5, 6, 7, 8, 9, 10,
    -1, -1, 11, 12, 13, 14, 15, 16, -1, -1, 17, 18, 19, 20, -1, -1};
static const int8_t johab_final[32] = {
    -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
    15, 16, -1, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, -1, -1};

int johab_to_unicode(uint16_t code) {
    if (!(code & 0x8000)) return -1;
    int i = johab_initial[(code >> 10) & 31], m = johab_medial[(code >> 5) & 31], f = johab_final[code & 31];
    if (i < 0 || m < 0 || f < 0) return -1;
    return 0xAC00 + (i * 21 + m) * 28 + f;
}

static int code_of(const int8_t* table, int index) {
    for (int c = 0; c < 32; c++)
        if (table[c] == index) return c;
    return 0;
}

uint16_t unicode_to_johab(int code_point) {
    if (code_point < 0xAC00 || code_point > 0xD7A3) return 0;
    int s = code_point - 0xAC00;
    int i = s / (21 * 28), m = (s / 28) % 21, f = s % 28;
    return (uint16_t)(0x8000 | code_of(johab_initial, i) << 10 | code_of(johab_medial, m) << 5 |
                      code_of(johab_final, f));
}

// The background value that leaves the pixels under a glyph's unset bits as they are.
constexpr int KEEP = -1;

int utf8_decode(const std::string& s, size_t i, uint32_t* cp) {
    *cp = 0xFFFFFFFF;
    const uint8_t b = static_cast<uint8_t>(s[i]);
    const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    uint32_t value = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; k++) {
        const uint8_t c = static_cast<uint8_t>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        value = value << 6 | (c & 0x3F);
    }
    static const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *cp = value;
    return n;
}

// Which glyph rows are drawn, and the last screen column a glyph may touch: all 16 rows, any
// column, unless a caller cuts the text to a band.
struct Cut {
    int first = 0, rows = 16;
    int right = INT16_MAX;
};

// A glyph row that lies wholly inside the surface is written straight into it; only a row that
// runs off an end goes pixel by pixel, so that its outside part is dropped as put_pixel drops it.
// Glyph row cut.first lands on screen row y.
static void draw_rows(int16_t x, int16_t y, const uint8_t* rows, int bytes_per_row, uint8_t fg, int bg,
                      const Cut& cut) {
    const int w = std::min(bytes_per_row * 8, cut.right - x + 1);
    for (int r = cut.first; r < cut.first + cut.rows; r++) {
        const uint8_t* bits = rows + r * bytes_per_row;
        const int sy = y + r - cut.first;
        const long at = (long)sy * SURFACE_W + x;
        // Coordinates past 16 bits would wrap in put_pixel; those rows take the slow path too.
        const bool inside =
            at >= 0 && at + w <= (long)SURFACE_W * SURFACE_H && x + w - 1 <= INT16_MAX && sy <= INT16_MAX;
        if (inside && bg != KEEP) {
            uint8_t* dst = surface + at;
            for (int c = 0; c < w; c++) dst[c] = (bits[c / 8] & (0x80 >> (c % 8))) ? fg : (uint8_t)bg;
            continue;
        }
        for (int c = 0; c < w; c++) {
            const bool ink = bits[c / 8] & (0x80 >> (c % 8));
            if (!ink && bg == KEEP) continue;
            const uint8_t v = ink ? fg : (uint8_t)bg;
            if (inside) surface[at + c] = v;
            else put_pixel(x + c, sy, v);
        }
    }
}

// A code that is no full syllable shows as an empty box, so a bad name never draws garbage.
static void draw_box(int16_t x, int16_t y, uint8_t fg, int bg, const Cut& cut) {
    for (int r = cut.first; r < cut.first + cut.rows; r++)
        for (int c = 0; c < 16 && x + c <= cut.right; c++) {
            const bool ink = r == 0 || r == 15 || c == 0 || c == 15;
            if (ink || bg != KEEP) put_pixel(x + c, y + r - cut.first, ink ? fg : (uint8_t)bg);
        }
}

const uint8_t* glyph_other(uint32_t cp, bool* wide) {
    if (cp > 0xFFFF) return nullptr;
    const uint16_t code = (uint16_t)cp;
    const uint16_t* n = std::lower_bound(font_narrow_codes, font_narrow_codes + font_narrow_count, code);
    if (n != font_narrow_codes + font_narrow_count && *n == code) {
        *wide = false;
        return font_narrow[n - font_narrow_codes];
    }
    const uint16_t* w = std::lower_bound(font_wide_codes, font_wide_codes + font_wide_count, code);
    if (w != font_wide_codes + font_wide_count && *w == code) {
        *wide = true;
        return font_wide[w - font_wide_codes];
    }
    return nullptr;
}

// The character after a TEXT_OTHER byte at p: its glyph drawn, the bytes it took returned.
static int draw_other(int16_t* x, int16_t y, const unsigned char* p, uint8_t fg, int bg, const Cut& cut) {
    const std::string bytes((const char*)p + 1, strnlen((const char*)p + 1, 3));
    uint32_t cp = 0;
    const int len = utf8_decode(bytes, 0, &cp);
    bool wide = false;
    const uint8_t* glyph = len > 0 ? glyph_other(cp, &wide) : nullptr;
    if (glyph) draw_rows(*x, y, glyph, wide ? 2 : 1, fg, bg, cut);
    else draw_box(*x, y, fg, bg, cut);
    *x += wide || !glyph ? 16 : 8;
    return 1 + (len > 0 ? len : 0);
}

// The text ends where its glyphs would start past the cut's last column.
static void draw_glyphs(int16_t x, int16_t y, const char* text, uint8_t fg, int bg, const Cut& cut = Cut{}) {
    static const uint8_t blank[16] = {};
    const unsigned char* p = (const unsigned char*)text;
    while (*p && x <= cut.right) {
        if (*p < 0x80) {
            const uint8_t* glyph = (*p >= 0x20 && *p <= 0x7E) ? font_ascii[*p - 0x20] : blank;
            draw_rows(x, y, glyph, 1, fg, bg, cut);
            x += 8;
            p++;
        } else if (*p == TEXT_OTHER) {
            p += draw_other(&x, y, p, fg, bg, cut);
        } else {
            if (!p[1]) break;
            int u = johab_to_unicode((uint16_t)(p[0] << 8 | p[1]));
            if (u < 0) draw_box(x, y, fg, bg, cut);
            else draw_rows(x, y, font_hangul[u - 0xAC00], 2, fg, bg, cut);
            x += 16;
            p += 2;
        }
    }
}

void draw_text(int16_t x, int16_t y, const char* text, uint8_t fg, uint8_t bg) { draw_glyphs(x, y, text, fg, bg); }

void draw_text_ink(int16_t x, int16_t y, const char* text, uint8_t fg) { draw_glyphs(x, y, text, fg, KEEP); }

void draw_text_cut(int16_t x, int16_t y, const char* text, uint8_t fg, uint8_t bg, int first_row, int rows,
                   int16_t right) {
    first_row = std::clamp(first_row, 0, 16);
    draw_glyphs(x, y, text, fg, bg, Cut{first_row, std::clamp(rows, 0, 16 - first_row), right});
}

bool name_ends_with(const std::string& name, const char* ext) {
    const size_t n = std::strlen(ext);
    return name.size() >= n && strncasecmp(name.c_str() + name.size() - n, ext, n) == 0;
}
