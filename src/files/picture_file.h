// The page's picture files: loading one by its name, saving in the format a name asks for, and
// the file the page belongs to.
#pragma once
#include <string>

#include "doc/page_file.h"

// PNG for a name ending in ".PNG" in any case, PCX for any other.
int picture_format(const std::string& name);

// Loads the picture file `path`, PNG or PCX by its name, into the page and the user colours (the
// caller takes the cursor and the view frame off the page). nullptr when it loaded, with
// *reduced the picture's colours that lost their exact entry and *whole whether the page holds
// all of the picture: not when it was cut to the page or its colours were reduced. Otherwise the
// reason, and nothing has changed.
const char* picture_load(const char* path, int* reduced, bool* whole);

// Writes the page and all 256 palette entries to `path`, safely, in the format its name asks for
// (the caller takes the cursor and the view frame off the page). nullptr, or the reason.
const char* picture_save(const char* path);
