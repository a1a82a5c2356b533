// The frame boundary: the step that ends every retrace wait, once the host has shown the surface
// and gathered the input. The script runs up to its next frame, the timer ticks that came due are
// delivered, and a shut-down that a host asked for unwinds the program.
#pragma once
#include <cstdint>

extern uint64_t frame_count;   // frame boundaries passed

void frame_boundary();

// Run at every frame boundary that does not end the run, between one frame and the next; set by
// the application (the session's autosave).
extern void (*between_frames)();

// Run once, first thing at the next frame boundary (once the host has shown the frame, before
// the script's step): work that what is shown does not need, put off until it is shown.
extern void (*once_shown)();

// From now on SIGTERM, SIGHUP and SIGINT ask for shut-down as a closed window does, so the
// program leaves through its normal path. Installed before the window host starts, so SDL keeps
// its own handlers out.
void frame_signals_catch();

// A host asks for shut-down (window closed, script exhausted); the next frame boundary then
// throws ShutdownRequest, which unwinds to the program entry and its normal shut-down path.
void host_request_shutdown();
// Whether one of those signals came, for a wait that must not outlast it.
bool shutdown_signalled();
bool host_shutdown_requested();
struct ShutdownRequest {};

void frame_reset();
