// The colour table's components, 6 bits each, as the 8 bits a true-colour screen shows them with.
#pragma once
#include <cstdint>

// Component c (its low six bits, all the DAC keeps) becomes (c << 2) | (c >> 4): 0 stays 0 and 63
// becomes 255. The window, the screenshots and the pictures the editor writes all widen this way.
constexpr uint8_t component_8bit(uint8_t c) { return static_cast<uint8_t>((c & 63) << 2 | (c & 63) >> 4); }
