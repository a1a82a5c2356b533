#include "platform/frame.h"

#include "platform/script.h"
#include "platform/services.h"
#include "platform/start_values.h"

uint64_t frame_count;

static bool shutdown_requested;

void frame_boundary() {
    frame_count++;
    if (script_loaded() && !script_frame(frame_count)) shutdown_requested = true;
    services_deliver_ticks();
    if (shutdown_requested) throw ShutdownRequest{};
}

void host_request_shutdown() { shutdown_requested = true; }
bool host_shutdown_requested() { return shutdown_requested; }

void frame_reset() {
    frame_count = 0;
    shutdown_requested = false;
}
static const StartValues start_values(frame_reset);
