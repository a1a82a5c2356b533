// A 256x256 8-bit PCX of a page the test describes, written by the tests' own small encoder.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The page's pixel (px, py) is colour(px, py); palette entry e is (e, 255 - e, 3e mod 256).
inline std::string pcx_page(const std::function<uint8_t(int, int)>& colour) {
    std::string file(128, '\0');
    file[0] = 0x0A; file[1] = 5; file[2] = 1; file[3] = 8;
    file[8] = char(255); file[10] = char(255);   // Xmax, Ymax: 255
    file[65] = 1;                                 // planes
    file[67] = 1;                                 // bytes per line: 256
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) {
            uint8_t v = colour(px, py);
            if ((v & 0xC0) == 0xC0) file += char(0xC1);
            file += char(v);
        }
    file += char(0x0C);
    for (int e = 0; e < 256; e++) {
        file += char(e);
        file += char(255 - e);
        file += char(e * 3);
    }
    return file;
}
