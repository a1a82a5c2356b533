// Start values, one source per module. Each module sets every state variable it owns to its start
// value in its own `*_reset` procedure, whose registration beside it,
//     static const StartValues start_values(zoom_reset);
// runs it once when the program is loaded: the variables have no initialisers of their own.
// editor_reset runs every registered procedure again, so tests can run one editor after another
// in one process.
#pragma once

struct StartValues {
    explicit StartValues(void (*reset)());
    void (*const reset)();
    const StartValues* const next;
};

// Puts every state variable of every module back to its start value.
void editor_reset();
