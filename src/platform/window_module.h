// The window host lives in a module of its own, veldine-window.so (in the library directory of an
// installed program, beside the program in the build tree), loaded only when a window is wanted: a headless run maps neither SDL nor any window-system library.
#pragma once
#include <string>

// Loads the module and starts the window host in it; false with a one-line reason in *error.
bool window_host_start(std::string* error);
// Stops the window host, if it was started.
void window_host_stop();
