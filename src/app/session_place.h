// Where a run keeps its session: the directory picked and its lock taken (app/session_store.h).
#pragma once
#include <string>

struct SessionPlace {
    std::string dir;           // "" for none: a headless run without --session-dir
    int lock = -1;             // the lock held on it, or LOCK_NONE where none could be had
    bool refused = false;      // --session-dir named a directory another running editor holds
    bool picked = false;       // --resume chose `dir` among the default directory's sessions
    int held = 0;              // sessions passed over as running editors hold them
};

// --session-dir DIR (relative to the directory started in), refused while another running editor
// holds it; else, for a window run, the default directory ($XDG_STATE_HOME/veldine, else
// ~/.local/state/veldine) or, while another editor holds it, the first free numbered directory
// inside it (2, 3, ...). With --resume and no --session-dir, of the default directory and its
// numbered ones, the one whose newest whole generation was written last among those no running
// editor holds, if any.
SessionPlace session_place();
// The default directory, "" when neither variable gives one.
std::string session_default_dir();
