// A fault in a command (an exception nothing in it expected) ends the command, not the editor.
#pragma once
#include <functional>

// Runs `command`, named `name` for the message. An exception it lets out, but the shut-down's
// (platform/frame.h), ends it there: whatever screen it had open goes, the whole screen is drawn
// again over the page and palette as they are, FAULT shows on the top line for two seconds and
// "veldine: FAULT in NAME: WHAT" goes to standard error, and the session is written as a new
// generation at once. False when it faulted.
bool fault_guard(const char* name, const std::function<void()>& command);
