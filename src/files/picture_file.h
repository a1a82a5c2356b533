// The page's picture files: reading one, PCX or PNG by its bytes, and saving in the format a name
// asks for.
#pragma once
#include <string>

#include "doc/page_file.h"

struct Picture;

// The files a load takes: Alt+L takes PCX pictures of the page's kind only (8 bits in one plane,
// version 5), Ctrl+O and the others PNG and every PCX kind, those not of the page's kind reduced
// as a PNG is.
enum PictureKinds { PICTURES_ANY, PICTURES_PCX };

// Reads and decodes the picture file `path` into *picture (picture.h), as a PNG when it begins
// with PNG's signature and as a PCX when it begins as one does, whatever its name; a file that is
// neither is refused with the reason of the format its name asks for. nullptr, or the reason
// (also for a PNG where `kinds` takes PCX only: PCX_NOT_PCX), and *picture is then as it was.
const char* picture_read(const char* path, int kinds, Picture* picture);

// picture_read, but the pixels and the colours are the picture's import into banks (see
// bank_import.h, with or without `dither`), made from the file's own colours.
const char* picture_read_banks(const char* path, bool dither, Picture* picture);

// Writes the page and all 256 palette entries to `path`, safely, in the format its name asks for
// (the caller takes the cursor and the view frame off the page). nullptr, or the reason.
const char* picture_save(const char* path);
