// A short line in the file dialogs' free band right of the list, between CANCEL and the type
// caption: why a file was refused, or a question to the user.
#pragma once

// The band is DIALOG_REASON (ui/geometry.h); the text's row in it, and its ten columns.
constexpr int REASON_TEXT_Y = 410;
constexpr int REASON_COLUMNS = 10;

// A name the dialog will not write under.
inline constexpr char BAD_NAME[] = "BAD NAME";

// Shows `text` (its first ten characters) in the band, over whatever it showed before. Both
// procedures take the cursor down around their drawing.
void dialog_reason_show(const char* text);
// Clears the band to the dialog's background.
void dialog_reason_clear();
// Where `reason` is ERROR, the word that does not say the cause, the system's text for the last
// failure goes to standard error: "veldine: DOING 'FILE': TEXT", FILE the one the failure was met
// on, else `name`.
void dialog_fault_report(const char* reason, const char* doing, const char* name);
