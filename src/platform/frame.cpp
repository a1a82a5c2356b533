/*
 * Ends each frame in a fixed order: work put off earlier, the count, the script's step, the timer
 * ticks, then a shut-down or a planted fault as an exception, and last the application's hook. A
 * signal handler or a host only sets a flag. The boundary turns that flag into a throw, so the
 * program unwinds from ordinary code.
 */
#include "platform/frame.h"

#include <signal.h>

#include <stdexcept>
#include <string>

#include "platform/host.h"
#include "platform/script.h"
#include "platform/services.h"
#include "platform/start_values.h"

uint64_t frame_count;
void (*between_frames)() = nullptr;   // a hook the application installs, like state_writer
void (*once_shown)() = nullptr;

static bool shutdown_requested;
static volatile sig_atomic_t signalled;

static void on_signal(int) { signalled = 1; }

void frame_signals_catch() {
    struct sigaction action = {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);
}

void frame_boundary() {
    if (void (*work)() = once_shown) {
        // Cleared before the call, so the work may set once_shown again for the next boundary.
        once_shown = nullptr;
        work();
    }
    frame_count++;
    if (script_loaded() && !script_frame(frame_count)) shutdown_requested = true;
    if (signalled) shutdown_requested = true;
    services_deliver_ticks();
    if (shutdown_requested) throw ShutdownRequest{};
    if (frame_count == host_fail.fault_frame)
        throw std::runtime_error("planted fault at frame " + std::to_string(frame_count));
    if (between_frames) between_frames();
}

void host_request_shutdown() { shutdown_requested = true; }
bool host_shutdown_requested() { return shutdown_requested; }
bool shutdown_signalled() { return signalled != 0; }

void frame_reset() {
    frame_count = 0;
    once_shown = nullptr;
    shutdown_requested = false;
    signalled = 0;
}
static const StartValues frame_start_values(frame_reset);
