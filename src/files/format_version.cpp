/*
 * Turns a version's digits into a number, and reports a file that is too new, handing back the
 * refusal for its loader to return.
 */
#include "files/format_version.h"

#include <cstdio>

long format_version_parse(const std::string& text) {
    // Seven digits at most keep v within 9999999, so a 32-bit long cannot overflow.
    if (text.empty() || text.size() > 7) return -1;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v >= 1 ? v : -1;
}

const char* format_newer(const char* what, long version, int known) {
    std::fprintf(stderr, "veldine: %s is of format version %ld, newer than this veldine reads (%d); not loaded, nothing changed\n",
                 what, version, known);
    return FORMAT_NEWER;
}
