/*
 * Each call tests the caller's own flag before changing it; where the checks are compiled in, a
 * mismatch prints to stderr and aborts.
 */
#include "ui/pairing.h"

#include <cstdio>
#include <cstdlib>

#ifdef VELDINE_SANITIZE
#include <sanitizer/common_interface_defs.h>
#endif

#if !defined(NDEBUG) || defined(VELDINE_SANITIZE)
static void pairing_check(bool ok, const char* what, const char* broken) {
    if (ok) return;
    std::fprintf(stderr, "veldine: %s %s\n", what, broken);
#ifdef VELDINE_SANITIZE
    __sanitizer_print_stack_trace();
#endif
    std::abort();
}
bool pairing_checked() { return true; }
#else
static void pairing_check(bool, const char*, const char*) {}
bool pairing_checked() { return false; }
#endif

void pairing_up(bool& up, const char* what) {
    pairing_check(!up, what, "shown while already up");
    up = true;
}

void pairing_down(bool& up, const char* what, bool harmless) {
    pairing_check(up || harmless, what, "hidden while not up");
    // Reached with the flag already down when the hide is harmless or checks are off; clearing it
    // again changes nothing.
    up = false;
}
