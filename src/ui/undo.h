// Undo and redo. Every user action is one step: the page pixels, palette bytes, map cells and
// their attribute bytes that it changed, kept as a compressed difference, and the names that go with the page when a load
// changed them; nothing else: a save, which only renames the page, is no step. The history keeps a
// copy of the state as of the last step's end, so a step can be told from the state as it
// stands now by comparing the two. The page is read from the screen under its overlays
// (ui/overlays.h); the palette, the map and the page's file are the document's (doc/).
#pragma once
#include <cstddef>
#include <cstdint>

// The history holds at most this many steps, in at most this many bytes; the oldest steps go first.
// A step keeps only its difference: a fill of a one-colour page takes a few dozen bytes, so 10,000
// of those fit; a step that changed every pixel to unrelated values takes 64 KiB and some, so
// 1,000 of those fit.
constexpr size_t UNDO_STEPS_MAX = 10000;
constexpr size_t UNDO_BYTES_MAX = size_t(64) << 20;

extern size_t undo_count;   // steps that Ctrl+Z can take back
extern size_t redo_count;   // steps that Ctrl+Y can make again
extern size_t undo_bytes;   // what the history holds, bookkeeping included

// The state as it stands becomes the start of a new, empty history (start-up, a restored session).
void undo_start();
// What changed since the last step ended becomes one step; nothing changed, no step. A new step
// drops the steps that were undone. The cursor, the held pattern and the marching ants may be up.
// The map is looked at only while the map editor is open (map_open), as nothing else changes it.
void undo_checkpoint();
// Ends the open step, then says whether there is a step to take back (redo: to make again).
bool undo_ready(bool redo);
// Takes back the last step (redo: makes the next undone one again): the page pixels (into the
// surface, which the caller has cleared of the cursor and the frames), the palette (uploaded), the
// map cells and the names, and the top line's name that shows them. The caller repaints its
// windows and the RGB panel. False, with nothing changed, when there is no such step.
bool undo_apply(bool redo);

// A save gave the page its file (name and place): that is no step, and the history takes it as
// it stands, so that Ctrl+Z takes back drawing rather than the name. (The next step's end would
// take it so too: a change of the file alone is never a step.)
// It also counts as undo_files_match.
void undo_file_saved();

// A load or a save: the state as of the end of the step under way is what the files hold.
void undo_files_match();
// Whether the state differs from the one the files hold by steps taken or undone (the step under
// way, such as a stroke still held, counts once it ends).
bool undo_unsaved();
// The state as it stands holds work that no file holds (a resumed session's, which the history
// starts from): it is unsaved until a save, whatever is undone.
void undo_files_differ();

void undo_reset();
