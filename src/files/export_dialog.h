// Ctrl+E: the export dialog, a save dialog whose frame grows up by a strip of options: the target
// (the document's console, console_current, by its label; a click sets the next), FLIP and DEDUP
// (a click turns each on or off), above them FORMAT and PACK (a click sets the next), and EXPORT in SAVE's place. The name line opens with the page's file name; NAME is the name cut at its last
// dot, and NAME.CHR and the rest are written in the listed directory, asking REPLACE? before any
// of them is replaced. A page the target cannot show is refused in the reason band.
#pragma once
#include <cstdint>

// The options, kept for the run: flip and dedupe on or off, the form (ExportFormat) and the
// packing (ExportPacking), which a console whose BIOS does not unpack shows as "--" and leaves off.
extern bool export_choice_flip, export_choice_dedupe;
extern int export_choice_format, export_choice_packing;

// Runs the dialog. From the map editor (`from_map`) the pattern map is exported too, as NAME.MAP,
// and a refusal only shows in the band; from the editor it also brings the cell it names into the
// zoom window and marks the pixels at fault, as the bank check does.
void export_dialog(bool from_map);
void export_dialog_reset();
