// libFuzzer target for the PCX decoder, fed each input from memory; besides the sanitizers, the run
// stops at the first input that breaks a promise of pcx_check.h. Findings go to fuzz/regressions/,
// which the test suite replays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pcx_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* broken = pcx_decode_check(data, size)) {
        std::fprintf(stderr, "pcx_fuzz: %s\n", broken);
        std::abort();
    }
    return 0;
}
