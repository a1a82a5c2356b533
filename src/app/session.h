// The session: the page with its palette, the map, the file name and the browser's directory,
// kept in a directory of its own whenever the program ends (Esc, Alt+X, the window's close button,
// SIGTERM, SIGHUP) and, while there is work not yet kept, every --autosave seconds between
// frames; put back by --resume. The directory holds page.png (the page, 8-bit indexed, with the
// palette), map.tmx (the map as the map screen's SAVE writes it, with page.png as its tileset) and
// session.txt (the names), each written safely, session.txt last. A run that did not resume copies
// the session it is about to replace into previous/ first, so that starting afresh by mistake
// loses nothing either; `--session-dir DIR/previous --resume` brings that one back.
#pragma once
#include <string>

extern std::string session_dir;   // where the session is kept; empty: nowhere (a plain headless run)
extern int session_writes;        // sessions this run has written: autosaves and the last one

// With the screen drawn, before the cursor and the view frame are up. Picks the directory:
// --session-dir, else (window runs only) $XDG_STATE_HOME/veldine, else ~/.local/state/veldine.
// With --resume the kept session comes back whole, or, when it is missing or damaged, one line for
// the line to say so (for standard error) is returned and nothing changes. What the screen then
// shows counts as kept.
std::string session_start();
// Between frames: while the state differs from the one last kept, at most every --autosave seconds
// the state is copied (well under a millisecond) and a worker thread encodes and writes it, so no
// frame waits for the encoders or the disk.
void session_between_frames();
// What it does when an interval is up: false, doing nothing, while the last write is under way.
bool session_autosave();
// At shut-down, before the closing line: waits for a write under way, writes the session if
// anything changed since it was last kept, and returns the line that says where it is kept (empty
// when no session is kept).
std::string session_keep();
void session_reset();
