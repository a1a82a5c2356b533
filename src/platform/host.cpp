#include "platform/host.h"

const Host* host = nullptr;
HostFailures host_fail = {};
uint64_t frame_count = 0;
FILE* console_out = stdout;
bool (*state_writer)(const char* path) = nullptr;
bool output_failed = false;

static bool shutdown_requested = false;

void host_select(const Host* h) { host = h; }
void host_request_shutdown() { shutdown_requested = true; }
bool host_shutdown_requested() { return shutdown_requested; }

void host_reset() {
    host_fail = {};
    frame_count = 0;
    shutdown_requested = false;
    output_failed = false;
}
