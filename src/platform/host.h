// The line between the platform layer and the host that shows the surface and supplies input:
// the host's operations, and the input it feeds in. Two hosts implement it: the SDL window host
// and the headless host. Above the platform layer only start-up includes this file (for the
// failure options), and the tests.
#pragma once
#include <cstdint>

struct Host {
    bool (*open_display)();           // graphics mode entered: show the surface
    void (*close_display)();          // back to text mode
    void (*present)();                // one frame: show the surface, gather input, pace to the display
    uint64_t (*clock_us)();           // monotonic clock (simulated in the headless host)
    void (*delay)(int ms);
    void (*warp_pointer)(int x, int y);
    uint32_t (*free_memory)();
    bool (*full_screen_toggle)();            // between a window and the whole desktop; the new state
    void (*title_set)(const char* title);    // the window's title (UTF-8)
};

extern const Host* host;
void host_select(const Host* h);

// Host options that make a start-up check fail (headless only), and a fault planted for the tests:
// the frame boundary numbered fault_frame (0: none) throws, from whatever loop is running then.
struct HostFailures {
    bool mouse, memory, vesa, rowwidth;
    uint64_t fault_frame;
};
extern HostFailures host_fail;

// Input the host feeds in. Positions are shown-screen pixels; they are clamped to the current
// pointer limits.
enum HostButton { BUTTON_LEFT = 0, BUTTON_RIGHT = 1, BUTTON_MIDDLE = 2 };
void host_mouse_to(int x, int y);
void host_button(int button, bool down);
void host_key(uint16_t code);   // queued, 16 deep; a key beyond that is dropped
// Text the window system typed (UTF-8): it goes with the key queued last while that key still
// waits and has none (a key press and the text it types come together), else it is queued as a
// key of its own, KEY_TEXT.
void host_text(const char* utf8);
void host_wheel(int notches);
void host_shift(bool down);     // Shift held or let go   // mouse wheel turned; positive is towards the user (down)
void host_pointer_limits(int* x_min, int* x_max, int* y_min, int* y_max);

void host_reset();
