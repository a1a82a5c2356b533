// Input scripts: a timeline of frames driving the mouse and keyboard, with screenshots and state
// dumps. Every retrace wait is one frame boundary; the commands up to the next `wait` run there.
#pragma once
#include <string>

// Parses a whole script; on a malformed line returns false with "NAME:LINE: reason" in *error.
bool script_load(const std::string& text, const std::string& name, std::string* error);
bool script_loaded();
// Runs at each frame boundary. Requests shut-down when the script is exhausted.
void script_frame();
void script_reset();
// Key names of the script language ("Esc", "Alt+F1", "a", "#322") to key codes; -1 when unknown.
int script_key_code(const std::string& name);
