// What lines of text whose 16-pixel cells overlap must show, worked out from the build's glyph
// table: the ink of every glyph of every line, whatever line was drawn later.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/e2e.h"

extern const uint8_t font_ascii[95][16];
extern const uint8_t font_hangul[11172][32];

struct ShownLine {
    std::string text;   // as draw_text takes it: ASCII bytes, Johab syllables in two bytes
    int x, y;
};
// A rectangle, corners included, where the background shows in the highlight colour.
struct Band {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

// The glyphs of `text` as draw_text takes it, each with its left column and width in pixels and
// its 16 rows of 1 or 2 bytes (nullptr: the empty box drawn for a code with no glyph).
struct TextGlyph {
    int left, width;
    const uint8_t* rows;
};
inline std::vector<TextGlyph> text_glyphs(const std::string& text) {
    static const uint8_t blank[16] = {};
    std::vector<TextGlyph> glyphs;
    int left = 0;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) {
            glyphs.push_back({left, 8, b >= 0x20 && b <= 0x7E ? font_ascii[b - 0x20] : blank});
            i++;
        } else if (b == TEXT_OTHER) {
            uint32_t cp = 0;
            const int len = utf8_decode(text, i + 1, &cp);
            bool wide = false;
            const uint8_t* rows = len > 0 ? glyph_other(cp, &wide) : nullptr;
            glyphs.push_back({left, wide || !rows ? 16 : 8, rows});
            i += 1 + len;
        } else {
            if (i + 1 >= text.size()) break;
            const int u = johab_to_unicode(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[i + 1])));
            glyphs.push_back({left, 16, u < 0 ? nullptr : font_hangul[u - 0xAC00]});
            i += 2;
        }
        left += glyphs.back().width;
    }
    return glyphs;
}

// Whether glyph column c, row r of `text` (c counted in pixels from the text's left) is ink.
inline bool text_ink(const std::string& text, int c, int r) {
    for (const TextGlyph& g : text_glyphs(text)) {
        if (c >= g.left + g.width) continue;
        const int k = c - g.left;
        if (!g.rows) return r == 0 || r == 15 || k == 0 || k == 15;
        return g.rows[(g.width / 8) * r + k / 8] & (0x80 >> (k % 8));
    }
    return false;
}

inline int text_width(const std::string& text) {
    std::vector<TextGlyph> glyphs = text_glyphs(text);
    return glyphs.empty() ? 0 : glyphs.back().left + glyphs.back().width;
}

// Every pixel of the lines' cells: colour 241 where any line's glyph has ink, else the background
// 240, or 245 inside `band`.
inline ::testing::AssertionResult lines_shown(const std::vector<ShownLine>& lines, Band band = {}) {
    int bad = 0;
    std::ostringstream first;
    for (const ShownLine& line : lines)
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < text_width(line.text); c++) {
                const int x = line.x + c, y = line.y + r;
                bool ink = false;
                for (const ShownLine& other : lines) {
                    const int oc = x - other.x, orow = y - other.y;
                    if (oc >= 0 && orow >= 0 && orow < 16 && oc < text_width(other.text))
                        ink = ink || text_ink(other.text, oc, orow);
                }
                const bool in_band = x >= band.x1 && x <= band.x2 && y >= band.y1 && y <= band.y2;
                const int want = ink ? 241 : in_band ? 245 : 240;
                if (pixel(x, y) == want) continue;
                if (bad++ == 0)
                    first << "(" << x << ", " << y << ") in \"" << line.text << "\" is " << int(pixel(x, y))
                          << ", want " << want;
            }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels wrong, first " << first.str();
}
