// Where a run keeps its session: the directory picked and its lock taken (app/session_store.h).
#pragma once
#include <string>

struct SessionPlace {
    std::string dir;           // "" for none: a headless run without --session-dir
    int lock = -1;             // the lock held on it, or LOCK_NONE where none could be had
    bool refused = false;      // --session-dir named a directory another running editor holds
    bool picked = false;       // --resume chose `dir` among the default directory's sessions
    int held = 0;              // sessions passed over as running editors hold them
    std::string unkept;        // why a window run keeps no session (no home, a missing one)
};

// --session-dir DIR (relative to the directory started in), refused while another running editor
// holds it; else, for a window run, the default directory ($XDG_STATE_HOME/veldine, else
// HOME/.local/state/veldine, HOME being $HOME or the password database's home) or, while another
// editor holds it, the first free numbered directory inside it (2, 3, ...). The default directory
// is made from the home down (from XDG_STATE_HOME down, when that does not lie below an existing
// home); where that is missing no session is kept and `unkept` says why. With --resume and no
// --session-dir, of the default directory and its numbered ones, the one whose newest whole
// generation was written last among those no running editor holds, if any.
SessionPlace session_place();
// The default directory, "" when there is no home directory.
std::string session_default_dir();
