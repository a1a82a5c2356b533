// Input scripts: a timeline of frames driving the mouse and keyboard, with screenshots and state
// dumps. Every retrace wait is one frame boundary; the commands up to the next `wait` run there.
#pragma once
#include <cstdint>
#include <string>

// Parses a whole script; on a malformed line returns false with "NAME:LINE: reason" in *error.
bool script_load(const std::string& text, const std::string& name, std::string* error);
bool script_loaded();
// Runs the commands due at frame boundary `frame` (1 for the first); false once the script is
// exhausted, which ends the run.
bool script_frame(uint64_t frame);
void script_reset();

// The script's outputs. `state` commands call state_writer, which the application installs;
// `shot` commands call shot_write (platform/png_shot.cpp), which writes the shown 640x480 screen
// as an indexed PNG with the colour table as its palette. Both write through output_write
// (platform/safe_write.h): a file is a new one renamed over the old, a FIFO or a device gets a
// stream. A file that cannot be written sets output_failed, and the program then exits with 1.
extern bool (*state_writer)(const char* path);
bool shot_write(const char* path);
extern bool output_failed;
// Key names of the script language ("Esc", "Alt+F1", "a", "#322") to key codes; -1 when unknown.
int script_key_code(const std::string& name);
