// The file formats the editor reads and writes, one row each: the names the dialogs list, the
// first bytes that tell such a file, and the action that one switch runs to decode it into an
// Image or to encode a page as it. A new format is one row, its action's case and its test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileBytes;
struct Image;
struct Picture;

// The actions, one for each row. A format is named by its action everywhere (the page's file
// record, a decoded Picture); the document's start value, 0, is the PCX. The last three are
// palette files: they hold colours, no page.
enum CodecAction { CODEC_PCX, CODEC_PNG, CODEC_JASC, CODEC_GIMP, CODEC_ACT };

// What a row is taken for: Alt+L lists and loads the page's own kind of picture only (CODEC_PLAIN);
// Ctrl+O, the start-up, a map's tiles, the import and the export take CODEC_OPEN; Save as lists and
// writes CODEC_SAVE. CODEC_PALETTE marks a palette file, which Ctrl+O and --palette load into the
// user colours and Save as writes from the palette, never as the page's file.
enum CodecUse { CODEC_PLAIN = 1, CODEC_OPEN = 2, CODEC_SAVE = 4, CODEC_PALETTE = 8 };

struct Codec {
    const char* name;          // as the session's record of the page's file names the format
    const char* patterns[2];   // the files of this format a dialog lists; nullptr ends
    const char* signature;     // the bytes every such file begins with
    int signature_bytes;       // 0: none, the name alone tells the format
    int action;                // CodecAction
    int uses;                  // CodecUse bits
    bool exact;                // a page written so reads back whole: its pixels and all 256 colours
};
extern const Codec codecs[];
extern const int codec_count;

// The row of an action.
const Codec& codec_of(int action);
// The action of the row named `name` ("PNG"), or -1.
int codec_named(const std::string& name);
// The format a file name asks for among the rows of `use`: the first whose pattern the name
// matches (its extension in any case), else the first row of `use`.
int codec_for_name(const std::string& name, int use);
// The same, but -1 where no pattern of the rows of `use` matches.
int codec_matching_name(const std::string& name, int use);
// Whether the row of `action` is a palette file's.
bool codec_is_palette(int action);
// The format the first bytes of a file say (`got` of them): the first row whose signature they
// begin with, or -1.
int codec_for_bytes(const uint8_t* start, size_t got);
// The format of a file for a load of `use`: the one its first bytes say when `use` takes it,
// else the one its name asks for.
int codec_for_file(const uint8_t* start, size_t got, const std::string& name, int use);

// The file decoded by the row of `action` into *image, cut to 256x256, and what *about says of the
// file (format, size, indexed, cut, transparent, colors_kept), not its pixels and colours;
// `kinds` as picture.h says. nullptr, or the reason.
const char* codec_decode(int action, FileBytes* file, int kinds, Image* image, Picture* about);

// The palette file `bytes` decoded by the palette row of `action`: its entries, at most 256 of
// 8-bit r, g, b, into entries[768] and their count into *count. nullptr, or the reason.
const char* codec_palette_decode(int action, const uint8_t* bytes, size_t n, uint8_t* entries, int* count);

// A page (256 rows of 256 pixels) and its palette (256 entries of 6-bit r, g, b) as a file of the
// row of `action`, into *bytes; a palette row's file holds the palette alone. False when the
// encoder refuses (no bytes then).
bool codec_encode(int action, const uint8_t* page, const uint8_t* palette, std::vector<uint8_t>* bytes);
