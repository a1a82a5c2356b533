// Start values, one source per module. Each module sets every state variable it owns to its start
// value in its own `*_reset` procedure, whose registration beside it,
//     static const StartValues zoom_start_values(zoom_reset);
// runs it once when the program is loaded: the variables have no initialisers of their own.
// editor_reset runs every registered procedure again, so tests can run one editor after another
// in one process.
#pragma once
#include <cstddef>

struct StartValues {
    explicit StartValues(void (*reset)());
    void (*const reset)();
    const StartValues* const next;
};

// Puts every state variable of every module back to its start value.
void editor_reset();

// Sets `size` bytes to zero for a reset, writing only the 4 KiB pieces that are not zero already:
// at load the large zeroed tables stay untouched, so they cost no memory until they are used.
void zero_fill(void* data, size_t size);
