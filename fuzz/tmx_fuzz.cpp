// libFuzzer target for the TMX reader: every input is decoded as a map file's bytes, and the run
// stops at the first decode that breaks a promise of tmx_check.h. Inputs that break one belong
// in fuzz/corpus/tmx, which the test suite replays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tmx_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const char* broken = tmx_decode_check(data, size)) {
        std::fprintf(stderr, "tmx_fuzz: %s\n", broken);
        std::abort();
    }
    return 0;
}
