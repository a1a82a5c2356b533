// The import into banks from file to file, for the command line: no screen, and of the editor's
// state only the palette store, which holds the palette in force.
#pragma once
#include <string>

#include "files/picture_file.h"

// Reads the picture `picture` (in the format its bytes say, as a load takes it), imports its
// top-left 256x256 into banks for console row `console` as `how` says (picture_read_banks) and
// writes the page with all 256 colours (240..255 the UI colours) to `out`, safely, in the format
// its name asks for (picture_write). The palette in force is the editor's start colours with, when
// `palette_path` is not empty, that palette file's in 0..239 (files/palette_file.h); `how.keep`
// converts the picture onto it. No folder is made for `out`. nullptr on success, with *warning a
// line naming the colours kept that the console does not show exactly, or empty; otherwise one line
// naming the file and the reason, the system's own where it gave one ("cannot load 'x.png': NOT
// PNG", "cannot write 'y.png': Permission denied"), with *status 2 for a picture or palette that
// cannot be loaded and 1 for a file that cannot be written, and `out` is as it was.
const char* bank_import_file(const char* picture, const std::string& palette_path, const char* out, int console,
                             const BankLoad& how, std::string* warning, int* status);
