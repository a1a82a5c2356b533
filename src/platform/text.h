// Glyph lookup for the text layer: 8x16 ASCII glyphs and 16x16 Johab-coded Hangul syllables.
#pragma once
#include <cstdint>

// Unicode code point of a Johab-coded syllable, or -1 when the code is not a full syllable.
int johab_to_unicode(uint16_t code);
// Johab code of a Hangul syllable U+AC00..U+D7A3, or 0 for any other code point.
uint16_t unicode_to_johab(int code_point);
