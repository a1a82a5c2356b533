// The session: the page with its palette, the map, the page's file and the browser's directory,
// kept whenever the program ends (Esc, Alt+X, the window's close button, SIGTERM, SIGHUP) and,
// while there is work not yet kept, every --autosave seconds between frames; put back by
// --resume. Each write is a whole generation of page.png (the page, 8-bit indexed, with the
// palette), map.tmx (the map as the map screen's SAVE writes it, with page.png as its tileset) and
// session.txt (the names); app/session_store.h says how they lie on the disk. A run that did not
// resume copies the session it is about to replace into previous/ first, so that starting afresh
// by mistake loses nothing either; `--session-dir DIR/previous --resume` brings that one back.
#pragma once
#include <string>

extern std::string session_dir;   // where the session is kept; empty: nowhere (a plain headless run)
extern int session_writes;        // sessions this run has written: autosaves and the last one

// Before the display is set up: picks the directory and takes its lock (app/session_place.h), and
// removes the temporaries that ended runs left there. "" when the run may go on, else the line
// that says why not (another running editor holds the --session-dir asked for).
std::string session_claim();
// With the screen drawn, before the cursor and the view frame are up. With --resume the newest
// generation that comes back whole is put back (falling back to the one before it, saying so), or,
// when there is none, the lines to say so are returned and nothing changes. What the screen then
// shows counts as kept.
std::string session_start();
// Whether the session session_start put back held work that no file holds (unsaved then): the
// history, which starts after it, takes it so (ui/undo.h's undo_files_differ).
bool session_resumed_unsaved();
// Between frames: while the state differs from the one last kept, at most every --autosave seconds
// the state is copied (well under a millisecond) and a worker thread encodes and writes it, so no
// frame waits for the encoders or the disk.
void session_between_frames();
// What it does when an interval is up: false, doing nothing, while the last write is under way.
bool session_autosave();
// At shut-down, before the closing line: waits for a write under way, writes the session if
// anything changed since it was last kept, lets go of the directory's lock, and returns the line
// that says where it is kept (empty when no session is kept).
std::string session_keep();
// After a fault: waits for a write under way, then writes the state as a new generation at once,
// changed or not, so the one before it stays beside it. nullptr (also when no session is kept),
// or the reason.
const char* session_write_now();
void session_reset();
