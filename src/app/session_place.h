// Where a run keeps its session: the directory picked and its lock taken (app/session_store.h).
#pragma once
#include <cstdint>
#include <string>

struct SessionPlace {
    std::string dir;           // "" for none: a headless run without --session-dir
    int lock = -1;             // the lock held on it, or LOCK_NONE where none could be had
    bool refused = false;      // --session-dir or --resume=N named one another running editor holds
    bool picked = false;       // --resume chose `dir` among the default directory's sessions
    int held = 0;              // sessions passed over as running editors hold them
    bool work_kept = false;    // a plain start left sessions holding unsaved work alone
    std::string said;          // lines to say at start: why no session is kept (no home, a missing
                               // one), the sessions --resume chose from, the work left alone
};

// What the newest whole generation of a session directory holds, as far as the choice of a
// directory goes (found false where there is none), as the session's own reader gives it
// (app/session.cpp: the place comes before the session's files).
struct SessionSummary {
    bool found = false;
    bool unsaved = false;   // work that no file holds
    std::string file;       // the page's file name, "NONAME.PCX"
    int64_t written = 0;    // when it was written, nanoseconds since 1970
};
using SessionSummaryReader = SessionSummary (*)(const std::string& dir);

// --session-dir DIR (relative to the directory started in), refused while another running editor
// holds it. Else, for a window run, of the default directory ($XDG_STATE_HOME/veldine, else
// HOME/.local/state/veldine, HOME being $HOME or the password database's home) and its numbered
// sessions 2/, 3/, ... (session 1 being the directory itself):
// - a plain start takes the first that no running editor holds and that holds no unsaved work
//   (work no file holds), so that such work is never replaced, and says so (work_kept); once 8
//   sessions hold unsaved work it takes the oldest of them, which goes to its previous/ as the
//   first write replaces it;
// - --resume lists the free sessions holding unsaved work and takes the newest of them, or else
//   the one written last; --resume=N takes session N, refused while a running editor holds it.
// The default directory is made from the home down (from XDG_STATE_HOME down, when that does not
// lie below an existing home); where that is missing no session is kept and `said` says why.
SessionPlace session_place(SessionSummaryReader summary);
// The default directory, "" when there is no home directory.
std::string session_default_dir();
