// Saving the page and the palette as a picture file.
#pragma once

// Writes the page (the pixels on the screen as they are now: the caller takes the cursor and the
// view frame off it first) and all 256 palette entries to `path` as a PCX picture, safely (see
// platform/safe_write.h). nullptr on success, else the reason.
const char* page_save_pcx(const char* path);
