/*
 * Converts between the palette's 6-bit entries and the bytes of three palette formats, two of text
 * and one binary. The encoders build a file in memory, widening each component to 8 bits. The text
 * decoders walk the bytes line by line and parse numbers by hand, while the binary one goes by the
 * size and copies. A decoder sets the count only once it has succeeded; on a refusal the entries
 * may already be partly overwritten, so a caller must not use them.
 */
#include "files/palette_formats.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dac.h"

namespace {

// The lines of a text file, one at a time, each without its end (LF or CR LF).
struct Lines {
    const uint8_t* at;
    const uint8_t* end;
    bool next(std::string* line) {
        if (at >= end) return false;
        const uint8_t* stop = static_cast<const uint8_t*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        // A last line without an end is still returned; an empty line is a line too, so only the
        // return value tells the end of the data.
        if (!stop) stop = end;
        line->assign(reinterpret_cast<const char*>(at), static_cast<size_t>(stop - at));
        if (!line->empty() && line->back() == '\r') line->pop_back();
        at = stop < end ? stop + 1 : end;
        return true;
    }
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// A whole number of at most `max` after blanks, at *at, which moves past it.
bool number_at(const std::string& s, size_t* at, int max, int* n) {
    while (*at < s.size() && blank(s[*at])) ++*at;
    size_t digits = 0;
    long v = 0;
    while (*at < s.size() && s[*at] >= '0' && s[*at] <= '9') {
        v = v * 10 + (s[*at] - '0');
        // Tested after each digit, so v cannot overflow however long the number is: with a max of
        // 255, "2569" fails at the 6, when v is 256.
        if (v > max) return false;
        ++*at, ++digits;
    }
    *n = static_cast<int>(v);
    return digits > 0;
}

// "r g b" of 0..255 at the start of `s`; `rest` says whether more may follow (a GIMP colour's
// name) or only blanks.
bool rgb_at(const std::string& s, bool rest, uint8_t* rgb) {
    size_t at = 0;
    for (int c = 0; c < 3; c++) {
        int v;
        if (!number_at(s, &at, 255, &v)) return false;
        // A number must end at a blank or the line's end, so "12x 0 0" and "1,2,3" are refused.
        if (at < s.size() && !blank(s[at])) return false;
        rgb[c] = static_cast<uint8_t>(v);
    }
    if (rest) return true;
    while (at < s.size() && blank(s[at])) at++;
    return at == s.size();
}

std::string trimmed(std::string s) {
    while (!s.empty() && blank(s.back())) s.pop_back();
    return s;
}

void append(std::vector<uint8_t>* bytes, const std::string& s) { bytes->insert(bytes->end(), s.begin(), s.end()); }

std::string rgb_text(const uint8_t* entry, const char* format) {
    char line[40];
    std::snprintf(line, sizeof line, format, component_8bit(entry[0]), component_8bit(entry[1]), component_8bit(entry[2]));
    return line;
}

const char* refused(const char* reason, int* count) {
    *count = 0;
    return reason;
}

}  // namespace

std::vector<uint8_t> jasc_encode(const uint8_t* palette) {
    std::vector<uint8_t> bytes;
    append(&bytes, "JASC-PAL\r\n0100\r\n" + std::to_string(JASC_WRITTEN) + "\r\n");
    for (int i = 0; i < JASC_WRITTEN; i++) append(&bytes, rgb_text(palette + 3 * i, "%d %d %d\r\n"));
    return bytes;
}

std::vector<uint8_t> gimp_encode(const uint8_t* palette) {
    std::vector<uint8_t> bytes;
    append(&bytes, "GIMP Palette\nName: Veldine\nColumns: 16\n");
    for (int i = 0; i < GIMP_WRITTEN; i++)
        append(&bytes, rgb_text(palette + 3 * i, "%3d %3d %3d\t") + "Index " + std::to_string(i) + "\n");
    return bytes;
}

std::vector<uint8_t> act_encode(const uint8_t* palette) {
    std::vector<uint8_t> bytes(772, 0);
    for (int i = 0; i < 3 * ACT_WRITTEN; i++) bytes[i] = component_8bit(palette[i]);
    // The count goes high byte first: 240 is stored as 0, 240. The entries from 240 to 255 keep
    // the zeros the buffer was made with.
    bytes[768] = ACT_WRITTEN >> 8, bytes[769] = ACT_WRITTEN & 0xFF;
    bytes[770] = bytes[771] = 0xFF;   // no transparent entry
    return bytes;
}

const char* jasc_decode(const uint8_t* bytes, size_t n, uint8_t* entries, int* count) {
    Lines lines{bytes, bytes + n};
    std::string line;
    if (!lines.next(&line) || trimmed(line) != "JASC-PAL" || !lines.next(&line) || trimmed(line) != "0100")
        return refused(PALETTE_NOT_JASC, count);
    size_t at = 0;
    int told = 0;
    // The line is trimmed in place inside the call, so that the comparison with line.size()
    // afterwards allows trailing blanks but no other text: "16 " passes, "16 x" does not.
    if (!lines.next(&line) || !number_at(line = trimmed(line), &at, 1000, &told) || at != line.size() || told < 1 ||
        told > 256)
        return refused(PALETTE_BAD_COUNT, count);
    for (int i = 0; i < told; i++) {
        // Only as many lines as the count are read; whatever follows them is ignored.
        if (!lines.next(&line)) return refused(PALETTE_TOO_SHORT, count);
        if (!rgb_at(line, false, entries + 3 * i)) return refused(PALETTE_BAD_ENTRY, count);
    }
    *count = told;
    return nullptr;
}

const char* gimp_decode(const uint8_t* bytes, size_t n, uint8_t* entries, int* count) {
    Lines lines{bytes, bytes + n};
    std::string line;
    if (!lines.next(&line) || trimmed(line) != "GIMP Palette") return refused(PALETTE_NOT_GIMP, count);
    int got = 0;
    // Past the header's "Name:" and "Columns:", comments and blank lines, each line a colour; a
    // palette of more than 256 gives its first 256.
    while (got < 256 && lines.next(&line)) {
        size_t first = 0;
        while (first < line.size() && blank(line[first])) first++;
        if (first == line.size() || line[first] == '#') continue;
        const size_t colon = line.find(':');
        // A colon marks a header line only where the line does not start with a digit, since a
        // colour's name may hold one: "Columns: 16" is skipped, "10 20 30 Sky: dark" is a colour.
        if (colon != std::string::npos && !(line[first] >= '0' && line[first] <= '9')) continue;
        if (!rgb_at(line, true, entries + 3 * got)) return refused(PALETTE_BAD_ENTRY, count);
        got++;
    }
    if (got == 0) return refused(PALETTE_NO_COLOURS, count);
    *count = got;
    return nullptr;
}

const char* act_decode(const uint8_t* bytes, size_t n, uint8_t* entries, int* count) {
    // 256 entries, or with a count (big-endian) and a transparent entry after them.
    if (n != 768 && n != 772) return refused(PALETTE_BAD_SIZE, count);
    // High byte first: 0, 240 gives 240, and 1, 0 gives 256.
    const int told = n == 768 ? 256 : bytes[768] << 8 | bytes[769];
    if (told < 1 || told > 256) return refused(PALETTE_BAD_COUNT, count);
    std::memcpy(entries, bytes, 3 * static_cast<size_t>(told));
    *count = told;
    return nullptr;
}
