/*
 * Implements the Host table with a clock that moves only when present or delay is called, so
 * simulated timing does not depend on the machine's speed. Selecting the host starts that clock at
 * zero again.
 */
#include "platform/headless_host.h"

#include "platform/host.h"
#include "platform/options.h"

static uint64_t sim_us = 0;
static uint64_t frames = 0;

static bool open_display() { return true; }
static void close_display() {}

// Each frame adds one 60th of a second, rounded so that n frames add exactly n/60 s.
static void present() {
    frames++;
    // The difference of two truncated totals: frames 1, 2 and 3 add 16666, 16667 and 16667,
    // together 50000, so no rounding error builds up.
    sim_us += frames * 1000000 / 60 - (frames - 1) * 1000000 / 60;
}

static uint64_t clock_us() { return sim_us; }
static void delay(int ms) {
    if (ms > 0) sim_us += (uint64_t)ms * 1000;
}
static void warp_pointer(int, int) {}
static uint32_t free_memory() { return 655360; }
static bool full_screen = false;
static bool full_screen_toggle() { return full_screen = !full_screen; }
static void title_set(const char*) {}

static const Host headless_host = {open_display, close_display, present,       clock_us,
                                   delay,        warp_pointer,  free_memory,   full_screen_toggle,
                                   title_set};

void headless_host_select() {
    sim_us = 0;
    frames = 0;
    full_screen = host_options.fullscreen;
    host_select(&headless_host);
}

uint64_t headless_clock_us() { return sim_us; }
bool headless_full_screen() { return full_screen; }
