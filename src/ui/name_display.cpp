#include "ui/name_display.h"

#include <cstdint>
#include <vector>

#include "platform/text.h"

// A name's characters as they are drawn: the draw_text bytes of each and its columns.
struct ShownChar {
    std::string bytes;
    int columns;
};

static std::vector<ShownChar> name_chars(const std::string& name) {
    std::vector<ShownChar> chars;
    size_t i = 0;
    while (i < name.size()) {
        uint32_t cp = 0;
        int len = utf8_decode(name, i, &cp);
        if (len == 0) len = 1;   // a stray byte shows as one "?"
        if (cp >= 0xAC00 && cp <= 0xD7A3 && len == 3) {
            uint16_t johab = unicode_to_johab(static_cast<int>(cp));
            chars.push_back({{static_cast<char>(johab >> 8), static_cast<char>(johab & 0xFF)}, 2});
        } else if (len == 1 && cp >= 0x20 && cp < 0x7F) {
            chars.push_back({std::string(1, static_cast<char>(cp)), 1});
        } else if (bool wide = false; len >= 2 && cp >= 0xA0 && glyph_other(cp, &wide)) {
            chars.push_back({static_cast<char>(TEXT_OTHER) + name.substr(i, len), wide ? 2 : 1});
        } else {
            // Control characters as well (C0, DEL and C1): Unifont's glyphs for them are boxes.
            chars.push_back({"?", 1});
        }
        i += len;
    }
    return chars;
}

// Half a syllable is never drawn: a character that does not fit whole ends the text.
std::string name_display(const std::string& name, int columns) {
    std::string text;
    int used = 0;
    for (const ShownChar& c : name_chars(name)) {
        if (used + c.columns > columns) break;
        text += c.bytes;
        used += c.columns;
    }
    text.append(columns - used, ' ');
    return text;
}

std::string name_display_tail(const std::string& name, int columns) {
    std::vector<ShownChar> chars = name_chars(name);
    size_t first = chars.size();
    int used = 0;
    while (first > 0 && used + chars[first - 1].columns <= columns) used += chars[--first].columns;
    std::string text;
    for (size_t i = first; i < chars.size(); i++) text += chars[i].bytes;
    text.append(columns - used, ' ');
    return text;
}
