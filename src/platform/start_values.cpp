#include "platform/start_values.h"

// The registrations, last first. A pointer with no initialiser but zero is set before any
// constructor runs, so a registration in any file finds the list ready.
static const StartValues* registered = nullptr;

StartValues::StartValues(void (*reset_procedure)()) : reset(reset_procedure), next(registered) {
    registered = this;
    reset();
}

void editor_reset() {
    for (const StartValues* s = registered; s; s = s->next) s->reset();
}
