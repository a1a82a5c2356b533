// The headless host: no window, a simulated clock advanced one 60 Hz frame per retrace, input
// from a script.
#pragma once
#include <cstdint>

void headless_host_select();
// Simulated time since the host was selected, in microseconds.
uint64_t headless_clock_us();
// Whether the run would fill the desktop now: --fullscreen, then turned by F11.
bool headless_full_screen();
