// Helpers shared by the palette end-to-end tests: script snippets and a reader for `state` dumps.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "palette/palette.h"
#include "platform/display.h"
#include "support/script.h"

namespace palette_script {

// Frames enough for start-up to reach the main loop's first poll.
inline const char* const START = "wait 10\n";

// One left press at (x, y), released long enough for the next press to be fresh even when the
// command waited for a retrace (every palette upload is a frame boundary).
inline std::string press(int x, int y) { return go(at(x, y)) + ::press("left", 2, 3); }
// The pointer parked where it covers none of the panels looked at.
inline const char* const PARK = "mouse 200 420\nwait 2\n";

using Rgb = std::array<int, 3>;

inline Rgb entry(int index) {
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}
inline Rgb table_entry(int index) {
    return {color_table[3 * index], color_table[3 * index + 1], color_table[3 * index + 2]};
}

// The integer after "key": in a state dump.
inline long json_int(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\"");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << key << " in state dump";
        return -1;
    }
    at = json.find(':', at) + 1;
    return std::strtol(json.c_str() + at, nullptr, 10);
}

// Entry `index` of the "palette" array of a state dump.
inline Rgb json_entry(const std::string& json, int index) {
    size_t at = json.find("\"palette\"");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no palette in state dump";
        return {-1, -1, -1};
    }
    at = json.find('[', at) + 1;
    Rgb out{};
    for (int n = 0; n <= 3 * index + 2; n++) {
        while (!std::isdigit(static_cast<unsigned char>(json[at]))) at++;
        char* end;
        long v = std::strtol(json.c_str() + at, &end, 10);
        at = static_cast<size_t>(end - json.c_str());
        if (n >= 3 * index) out[n - 3 * index] = static_cast<int>(v);
    }
    return out;
}

}  // namespace palette_script
