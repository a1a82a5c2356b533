// The import into banks from file to file, for the command line: no screen and no editor state.
#pragma once

// Reads the picture `picture` (PNG or PCX by its name, as a load takes it), imports its top-left
// 256x256 into banks (see bank_import.h) and writes the page with all 256 colours (240..255 the
// UI colours) to `out`, safely, as a PNG when its name ends in .PNG in any case and a PCX
// otherwise. nullptr on success; otherwise one line naming the file and the reason ("cannot load
// 'x.png': NOT PNG", "cannot write 'y.png': DENIED"), and `out` is as it was.
const char* bank_import_file(const char* picture, const char* out, bool dither);
