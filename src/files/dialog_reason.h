// A short line in the file dialogs' free band right of the list, between CANCEL and the type
// caption: why a file was refused, or a question to the user.
#pragma once

// The band, corners inclusive, and the text's place in it: ten columns.
constexpr int REASON_X1 = 500, REASON_Y1 = 406, REASON_X2 = 580, REASON_Y2 = 429;
constexpr int REASON_TEXT_Y = 410;
constexpr int REASON_COLUMNS = 10;

// A name the dialog will not write under.
inline constexpr char BAD_NAME[] = "BAD NAME";

// Shows `text` (its first ten characters) in the band, over whatever it showed before. Both
// procedures take the cursor down around their drawing.
void dialog_reason_show(const char* text);
// Clears the band to the dialog's background.
void dialog_reason_clear();
