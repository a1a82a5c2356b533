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

// Whether glyph column c, row r of `text` (c counted in pixels from the text's left) is ink.
inline bool text_ink(const std::string& text, int c, int r) {
    int left = 0;
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) {
            if (c < left + 8) return b >= 0x20 && b <= 0x7E && (font_ascii[b - 0x20][r] & (0x80 >> (c - left)));
            left += 8;
        } else {
            if (i + 1 >= text.size()) return false;
            const int u = johab_to_unicode(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[++i])));
            if (c < left + 16) {
                if (u < 0) return r == 0 || r == 15 || c == left || c == left + 15;
                const int k = c - left;
                return font_hangul[u - 0xAC00][2 * r + k / 8] & (0x80 >> (k % 8));
            }
            left += 16;
        }
    }
    return false;
}

inline int text_width(const std::string& text) {
    int w = 0;
    for (size_t i = 0; i < text.size(); i++) w += static_cast<uint8_t>(text[i]) >= 0x80 ? (i++, 16) : 8;
    return w;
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
