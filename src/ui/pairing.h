// Up-and-down pairing of what is drawn into the screen over pixels it saved: the cursor and the
// view frame, each with a flag that says whether it is up. A show while up would save the drawing
// itself as what lies beneath it, and a hide while down would put stale pixels back. The flags are
// kept in every build; debug and sanitizer builds stop at the first such show or hide.
#pragma once

// `what` goes up: it must be down.
void pairing_up(bool& up, const char* what);
// `what` comes down: it must be up, or else the hide must change nothing on the screen
// (`harmless`): some commands hide the cursor and then call a step that hides it first thing.
void pairing_down(bool& up, const char* what, bool harmless = false);
// Whether the checks run in this build.
bool pairing_checked();
