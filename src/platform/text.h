// Glyph lookup for the text layer: 8x16 ASCII glyphs, 16x16 Johab-coded Hangul syllables, and the
// other glyphs of Unifont's basic plane, 8x16 or 16x16.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Whether `name` ends in `ext` (".BIN"), in any case.
bool name_ends_with(const std::string& name, const char* ext);

// Unicode code point of a Johab-coded syllable, or -1 when the code is not a full syllable.
int johab_to_unicode(uint16_t code);
// Johab code of a Hangul syllable U+AC00..U+D7A3, or 0 for any other code point.
uint16_t unicode_to_johab(int code_point);

// The well-formed UTF-8 sequence at s[i]: its length, 1 to 4, with its code point in *cp; 0 when
// the bytes there start none (a stray or cut-off byte, an overlong form, a surrogate, a code point
// past U+10FFFF), and *cp is then no character at all.
int utf8_decode(const std::string& s, size_t i, uint32_t* cp);

// draw_text takes any other character of the basic plane as this byte followed by the
// character's UTF-8 bytes (a Johab code never begins with it).
constexpr unsigned char TEXT_OTHER = 0x80;
// The rows of Unifont's glyph for code point `cp` of the basic plane, other than 0x20..0x7E and
// the Hangul syllables, with *wide true for a 16-pixel glyph (two bytes a row); nullptr where the
// font has none.
const uint8_t* glyph_other(uint32_t cp, bool* wide);
