// Program entry, start-up and shut-down, and the timer tick.
#pragma once
#include <cstdint>
#include <cstdio>

#include "app/console.h"

extern int skip_detection;
extern int saved_mode;

// The program's own arguments (host options already taken out) checked, and the picture or map
// they name loaded, before any display is opened: 0, or the exit status (2) with the reason on
// standard error.
int startup_arguments(int argc, char** argv);
// Runs the editor with the program's own arguments, taking them first unless startup_arguments
// has; returns the exit status.
int veldine_main(int argc, char** argv);
void tick_handler();
void timer_hook();
void timer_unhook();

void startup_reset();
