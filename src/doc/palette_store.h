// The palette store: the program's copy of the colour table, which the display gets whole after
// every change.
#pragma once
#include <cstdint>

// 256 entries of r, g, b, each 0..63, laid out as set_dac reads them. Entries 0..239 are the user
// colours; 240..255 are the UI colours, which keep their start-up values.
extern uint8_t palette[768];
constexpr int USER_COLORS = 240;

// Of the `n` entries (r, g, b each) at `entries`, the index of the one nearest `rgb` by the sum of
// the squared differences of the components; ties go to the lower index.
int palette_nearest(const uint8_t* rgb, const uint8_t* entries, int n);
