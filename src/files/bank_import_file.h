// The import into banks from file to file, for the command line: no screen and no editor state.
#pragma once

// Reads the picture `picture` (in the format its bytes say, as a load takes it), imports its
// top-left 256x256 into banks for console row `console` (see
// bank_import.h) and writes the page with all 256 colours
// (240..255 the UI colours) to `out`, safely, in the format its name asks for (picture_write). No folder is made for `out`. nullptr on success; otherwise one line naming the
// file and the reason, the system's own where it gave one ("cannot load 'x.png': NOT PNG",
// "cannot write 'y.png': Permission denied"), with *status 2 for a picture that cannot be loaded
// and 1 for a file that cannot be written, and `out` is as it was.
const char* bank_import_file(const char* picture, const char* out, int console, bool dither, int* status);
