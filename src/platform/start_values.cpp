#include "platform/start_values.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

void zero_fill(void* data, size_t size) {
    constexpr size_t PIECE = 4096;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (size_t at = 0; at < size; at += PIECE) {
        const size_t n = std::min(PIECE, size - at);
        // Reading an untouched page maps the shared zero page; only writing would take memory. A
        // piece is all zero when its first byte is and every byte equals the one after it.
        if (bytes[at] != 0 || std::memcmp(bytes + at, bytes + at + 1, n - 1) != 0) std::memset(bytes + at, 0, n);
    }
}
