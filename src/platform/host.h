// The line between the platform layer and the host that shows the surface and supplies input.
// Two hosts implement it: the SDL window host and the headless host. Nothing above the platform
// layer includes this file, except start-up and the tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct Host {
    bool (*open_display)();           // graphics mode entered: show the surface
    void (*close_display)();          // back to text mode
    void (*present)();                // one frame: show the surface, gather input, pace to the display
    uint64_t (*clock_us)();           // monotonic clock (simulated in the headless host)
    void (*delay)(int ms);
    void (*warp_pointer)(int x, int y);
    uint32_t (*free_memory)();
};

extern const Host* host;
void host_select(const Host* h);

// Host options that make a start-up check fail (headless only).
struct HostFailures {
    bool mouse, memory, vesa, rowwidth;
};
extern HostFailures host_fail;

// Input the host feeds in. Positions are shown-screen pixels; they are clamped to the current
// pointer limits.
enum HostButton { BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };
void host_mouse_to(int x, int y);
void host_button(int button, bool down);
void host_key(uint16_t code);   // queued, 16 deep; a key beyond that is dropped
void host_wheel(int notches);   // mouse wheel turned; positive is towards the user (down)
void host_pointer_limits(int* x_min, int* x_max, int* y_min, int* y_max);

// Frames and shut-down. A host asks for shut-down (window closed, script exhausted); the next
// retrace wait then unwinds to the program entry, which runs the normal shut-down path.
extern uint64_t frame_count;
void host_request_shutdown();
bool host_shutdown_requested();
struct ShutdownRequest {};

// Console output of the program (start-up messages and the closing line).
extern FILE* console_out;

// Written by `state` script commands; installed by the application.
extern bool (*state_writer)(const char* path);
// Writes the shown 640x480 screen as an indexed PNG with the colour table as its palette.
bool shot_write(const char* path);
// Set by a `shot` or `state` file that could not be written; the program then exits with 1.
extern bool output_failed;

void host_reset();
