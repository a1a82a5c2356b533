// Undo and redo. Every user action is one step: the runs of page pixels, palette bytes and map
// cells that it changed (and the file name, when a load changed it), nothing else. The history
// keeps a copy of the state as of the last step's end, so a step can be told from the state as it
// stands now by comparing the two.
#pragma once
#include <cstddef>
#include <cstdint>

// The history holds at most this many steps, in at most this many bytes; the oldest steps go first.
// A step of the whole page takes 64 KiB, so even 256 of those fit.
constexpr size_t UNDO_STEPS_MAX = 1024;
constexpr size_t UNDO_BYTES_MAX = size_t(64) << 20;

extern size_t undo_count;   // steps that Ctrl+Z can take back
extern size_t redo_count;   // steps that Ctrl+Y can make again
extern size_t undo_bytes;   // what the history holds, bookkeeping included

// The state as it stands becomes the start of a new, empty history (start-up, a restored session).
void undo_start();
// What changed since the last step ended becomes one step; nothing changed, no step. A new step
// drops the steps that were undone.
void undo_checkpoint();
// Take back the last step / make the next undone one again: the page pixels (into the surface,
// which the caller has cleared of the cursor and the frames), the palette (uploaded), the map cells
// and the file name, and the RGB panel and top line that show them. The caller repaints its
// windows. False, with nothing changed, when there is no such step.
bool undo_back();
bool undo_forward();

void undo_reset();
