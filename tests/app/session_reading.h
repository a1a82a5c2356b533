// What tests/app/read_session.py prints of a session holding `d`, after its "generation N" line.
#pragma once
#include <string>

#include "app/editor_data.h"

inline std::string session_reading(const Data& d) {
    std::string s = "png P 256 256\npalette";
    for (uint8_t c : d.colours) s += " " + std::to_string((c << 2) | (c >> 4));
    s += "\npixels ";
    static const char hex[] = "0123456789abcdef";
    for (uint8_t p : d.page) s += {hex[p >> 4], hex[p & 15]};
    s += "\ntmx 512 512 page.png\ncells";
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++)
            if (uint16_t v = d.map[x * MAP_SIZE + y])
                s += " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(v % 256 + 1);
    return s + "\n";
}
