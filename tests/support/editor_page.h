// A page of every value and a palette as the editor holds one, for the codec and picture tests.
#pragma once
#include <cstdint>
#include <cstring>

#include "ui/colors.h"

// 6-bit user colours, then the UI colours in entries 240..255.
struct EditorPage {
    uint8_t pixels[256 * 256], colors[768];
    EditorPage() {
        for (int i = 0; i < 256 * 256; i++) pixels[i] = static_cast<uint8_t>(i * 7 + i / 256);
        for (int i = 0; i < 720; i++) colors[i] = static_cast<uint8_t>(i * 5 % 64);
        std::memcpy(colors + 720, ui_colors, 48);
    }
};
