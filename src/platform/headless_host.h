// The headless host: no window, a simulated clock advanced one 60 Hz frame per retrace, input
// from a script.
#pragma once
#include <cstdint>

void headless_host_select();
// Simulated time since the host was selected, in microseconds.
uint64_t headless_clock_us();
