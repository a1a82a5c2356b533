/*
 * Formats into a 256-byte stack buffer first, and straight into the string when that is too small;
 * the variadic functions only pass their arguments on to text_vappend.
 */
#include "files/text_printf.h"

#include <cstdio>

void text_vappend(std::string* out, const char* fmt, va_list args) {
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs this copy.
    va_copy(again, args);
    // Most texts fit here; a longer one is written again at its length.
    char text[256];
    const int n = std::vsnprintf(text, sizeof text, fmt, args);
    if (n >= 0 && static_cast<size_t>(n) < sizeof text) {
        out->append(text, static_cast<size_t>(n));
    } else if (n > 0) {
        const size_t at = out->size();
        // One char extra for vsnprintf's terminator, which the last resize drops.
        out->resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(out->data() + at, static_cast<size_t>(n) + 1, fmt, again);
        out->resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

void text_append(std::string* out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    text_vappend(out, fmt, args);
    va_end(args);
}

std::string text_of(const char* fmt, ...) {
    std::string out;
    va_list args;
    va_start(args, fmt);
    text_vappend(&out, fmt, args);
    va_end(args);
    return out;
}
