// The PCX format: run-length pictures decoded to page rows and a palette, read from a file only as
// far as the page's rows go, and the page written back as such a picture. The page's own kind (8
// bits in one plane, version 5, the palette block at the end) is read as it is; the other kinds
// (1, 2 or 4 bits in 1 to 4 planes, three or four planes of 8 bits, older versions) as an image
// for the colour reduction. No screen here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/picture.h"

struct FileBytes;
struct Image;

constexpr int PCX_HEADER_BYTES = 128;
constexpr int PCX_PALETTE_BYTES = 768;
constexpr int PCX_SIDE = 256;   // the page: 256 rows of 256 bytes
// The most picture data a file of one plane can need: 256 rows of up to 32767 bytes, each coded as
// a one-byte run of two bytes (a file of more planes may need as much for each). Only a file padded
// with count-0 runs holds more; its excess is treated as data that ends early, so no file makes a
// decode read or work long.
constexpr size_t PCX_DATA_LIMIT = 256u * 2u * 32767u;

// Why a file is refused; short enough for a line of a dialog.
inline constexpr char PCX_NOT_PCX[] = "NOT PCX";
inline constexpr char PCX_24_BIT[] = "24-BIT";          // three planes of 8 bits
inline constexpr char PCX_NOT_8_BIT[] = "NOT 8-BIT";     // any other depth but one plane of 8 bits
inline constexpr char PCX_OLD[] = "OLD PCX";             // 8 bits in one plane, but a version before 5
inline constexpr char PCX_ODD_DEPTH[] = "ODD DEPTH";     // bits and planes no other kind has either
inline constexpr char PCX_TOO_SHORT[] = "TOO SHORT";     // less than a header and a palette block
inline constexpr char PCX_BAD_SIZE[] = "BAD SIZE";       // a width, height or line length of 0 or below, or a line too short for its width
inline constexpr char PCX_CANT_READ[] = "CAN'T READ";    // for the loader: not a readable regular file

// The header fields the decoder reads; the others are not looked at.
struct PcxHeader {
    int version, bits, planes;
    int rows;             // the picture's rows that reach the page: its height cut to 0..256
    int columns;          // the page columns a line fills: its width cut to the line length and 0..256
    int bytes_per_line;   // of one plane, as the header says: 1 or more
    int width, height;    // the picture's size: Xmax - Xmin + 1 and Ymax - Ymin + 1, 1 or more
    bool other_kind;      // a PCX of another kind than the page's, which pcx_image_read decodes
};
// `start` holds a file's first min(file_size, 128) bytes. nullptr, with *header read, when the
// file is a version-5 run-length PCX of 8 bits in one plane that holds a header and the 768-byte
// palette block at its end, else the reason; where the reason is only that it is of another kind
// (PCX_24_BIT, PCX_NOT_8_BIT, PCX_OLD) and that kind is one pcx_image_read decodes, `other_kind`
// is set and *header read too. A header whose width or height is 0 or below, or whose line length
// is 0 or below or holds fewer pixels than the width, is PCX_BAD_SIZE, whatever its kind: nothing
// is made of such sizes.
const char* pcx_header_read(const uint8_t* start, uint64_t file_size, PcxHeader* header);

// Decoding of the page rows from the picture data (the bytes after the header), in pieces as they
// arrive. The picture lands at the page's top-left corner cut to 256x256; every page pixel it does
// not reach is 0, and the padding of a line past the picture's width is not drawn. A run that
// reaches past the end of a line (all its planes) is cut there.
struct PcxRows {
    int rows;             // picture rows that reach the page, 0..256
    int columns;          // page columns a row fills, 0..256
    int bytes_per_line;   // of one plane, as the header says: may be 0 or negative (then one code per line)
    int bits, planes;
    int channels;         // bytes a page pixel: 1 (an index), or 4 (r, g, b, a) for planes of 8 bits
    int row;              // the next row to decode
    bool done;            // every page row is written
    bool short_data;      // the data ended before the picture's rows that reach the page did
    std::vector<uint8_t> line;   // another kind's line, all its planes, before its pixels are taken out
};
PcxRows pcx_rows_start(const PcxHeader& header);
// How the columns of a line past the page are counted: a code at a time, or 64 bytes at a time
// with AVX2 or 256 with AVX-512. pcx_counting starts as the widest way the processor has and may
// be set to any narrower one (the tests run each); set wider, it counts as the widest there is.
enum PcxCounting { PCX_COUNT_PLAIN, PCX_COUNT_AVX2, PCX_COUNT_AVX512 };
PcxCounting pcx_counting_widest();
extern PcxCounting pcx_counting;
// Decodes the rows whose codes lie whole in data[0, size) into `page` (256 rows of 256 pixels of
// `channels` bytes) and returns the bytes they took. `last` says that no data follows: the row in
// which the data ends is then decoded as far as it goes. Once the picture's rows are decoded, or
// after a `last` piece, the page rows below them are set to 0 and `done` is set.
size_t pcx_rows_decode(PcxRows* rows, const uint8_t* data, size_t size, bool last, uint8_t* page);

// The picture of `file`: the page rows as they are, every colour of the file's 256 entries
// shifted down to 0..63. The rows are read a piece at a time and only as far as the page's rows
// take, so a tall or wide picture is read no further than its first 256 rows. nullptr when it
// was decoded into `picture`, else the reason (and `picture` is as it was).
const char* pcx_picture_read(FileBytes* file, Picture* picture);
// The same of a whole file in memory.
const char* pcx_decode(const uint8_t* file, size_t size, Picture* picture);

// A PCX of another kind (PcxHeader::other_kind) decoded into *image, cut to 256x256: indexed with
// its palette (the header's 16 entries for up to 16 colours, black and white for one bit in one
// plane, the palette block for 256, grey where the file has none), or r, g, b, a for planes of 8
// bits; and what `picture` says of the file (format, size, indexed, cut, transparent,
// colors_kept), not its pixels and colours. nullptr, or the reason (that of pcx_header_read for a
// file of no kind it decodes, PCX_NOT_PCX for one of the page's kind).
const char* pcx_image_read(FileBytes* file, Image* image, Picture* picture);

// The page (256 rows of 256 bytes) and a palette of 256 entries of 0..63 as a version-5 run-length
// PCX of 8 bits in one plane, 256x256, followed by the 0x0C marker and the 256 entries widened to
// 8 bits.
std::vector<uint8_t> pcx_encode(const uint8_t* page, const uint8_t* palette);
