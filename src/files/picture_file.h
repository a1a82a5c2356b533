// The page's picture files: reading one in the format its bytes say (the codec table,
// files/codecs.h), and writing a page in the format a name asks for.
#pragma once
#include <cstdint>
#include <vector>

#include "doc/page_file.h"
#include "files/codecs.h"

struct FileBytes;
struct Picture;

// Reads and decodes the picture file `path` into *picture (picture.h): in the format its first
// bytes say, whatever its name, where the load takes that format (Alt+L, `kinds` PICTURES_PLAIN,
// takes the rows of CODEC_PLAIN; every other load those of CODEC_OPEN); a file that is none of
// those is refused with the reason of the format its name asks for. The pixels and the colours
// are the reduction's (color_reduce.h). nullptr, or the reason, and *picture is then as it was.
const char* picture_read(const char* path, int kinds, Picture* picture);
// The same of a file already open (or bytes in memory) whose name is `name`.
const char* picture_decode(FileBytes* file, const char* name, int kinds, Picture* picture);

// picture_read, but the pixels and the colours are the picture's import into banks for console
// row `console` (see bank_import.h, with or without `dither`), made from the file's own colours.
// How: `keep` converts the picture onto the palette store's colours as they are (bank_fixed.h),
// else its own colours are chosen (bank_import.h, with or without `dither`); `banks` limits the
// banks either takes (bank_import_list), and the others keep the palette store's colours.
struct BankLoad {
    bool dither = false, keep = false;
    uint16_t banks = 0;
};
const char* picture_read_banks(const char* path, int console, const BankLoad& how, Picture* picture);

// Whether Ctrl+S may write the page over the file `path` the picture came from without asking:
// the page and the palette hold all of it, so the file written is the file read (see
// page_file_exact): a format that is written exactly, the one its name asks for. A file whose
// name says another format than its bytes is not.
bool picture_exact(const Picture& picture, const std::string& path);
// The page's file record (doc/page_file.h) of the picture loaded from `path`.
PageFile picture_file(const Picture& picture, const std::string& path);

// Writes a page (256 rows of 256 pixels) and its 256 palette entries of 6-bit r, g, b to `path`,
// safely (platform/safe_write.h), in the format its name asks for among those Save as writes.
// nullptr, or the reason.
const char* picture_write(const char* path, const uint8_t* page, const uint8_t* palette);
// The page as it is under its overlays (ui/overlays.h) and the palette, written so.
const char* picture_save(const char* path);
// The page and the palette in the file format of `action`, for a caller that stages the write
// with others (a map and its tiles). False when the encoder refuses.
bool page_encode(int action, std::vector<uint8_t>* bytes);
// The same with every pixel recoloured as a cell of override bank `bank` shows it (doc/pattern_map.h).
bool page_encode_in_bank(int action, int bank, std::vector<uint8_t>* bytes);
