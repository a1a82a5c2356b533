// The window host: shows the surface in an SDL window and turns SDL's mouse and keyboard events
// into the platform layer's input.
#pragma once
#include <cstdint>
#include <string>

// Initialises SDL video and selects the window host. Without a display returns false with a
// one-line message in *error; nothing is selected then.
bool sdl_host_start(std::string* error);
// Closes the window if it is open and shuts SDL down.
void sdl_host_stop();

// Modifier state for sdl_key_code.
constexpr int KEYMOD_SHIFT = 1;
constexpr int KEYMOD_CTRL = 2;
constexpr int KEYMOD_ALT = 4;
constexpr int KEYMOD_CAPS = 8;   // Caps Lock on
constexpr int KEYMOD_NUM = 16;   // Num Lock on

// The key code a US PC keyboard gives for the key at SDL scancode `scancode` with the modifiers
// `mods` (KEYMOD_* bits): the key byte, or 256 + the scan code for an extended key; 0 when the
// key gives nothing (a modifier alone, an unmapped key).
int sdl_key_code(int scancode, int mods);

// The SDL id of the window while it is open, else 0 (for tests that feed it events).
uint32_t sdl_host_window_id();
