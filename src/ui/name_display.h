// Host file names as the editor's text draws them.
#pragma once
#include <string>

// A UTF-8 host name as draw_text bytes exactly `columns` columns wide: ASCII as it is, a Hangul
// syllable as its two-byte Johab code (two columns), any other character of the basic plane that
// Unifont draws as TEXT_OTHER and its UTF-8 bytes (one column, or two for a 16-pixel glyph), and
// a control character, a byte that is no UTF-8 or a character the font lacks as "?"; cut at the
// last character that fits whole, padded with spaces.
std::string name_display(const std::string& name, int columns);
// The same for the end of the name: its last characters that fit whole, padded with spaces.
std::string name_display_tail(const std::string& name, int columns);
