// The PCX format: 8-bit, one-plane, run-length pictures decoded to page rows and a palette, read
// from a file only as far as the page's rows go, and the page written back as such a picture. No
// screen here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/picture.h"

struct FileBytes;

constexpr int PCX_HEADER_BYTES = 128;
constexpr int PCX_PALETTE_BYTES = 768;
constexpr int PCX_SIDE = 256;   // the page: 256 rows of 256 bytes
// The most picture data a file can need: 256 rows of up to 32767 pixels, each pixel coded as a
// one-pixel run of two bytes. Only a file padded with count-0 runs holds more; its excess is
// treated as data that ends early, so no file makes a decode read or work long.
constexpr size_t PCX_DATA_LIMIT = 256u * 2u * 32767u;

// Why a file is refused; short enough for a line of a dialog.
inline constexpr char PCX_NOT_PCX[] = "NOT PCX";
inline constexpr char PCX_24_BIT[] = "24-BIT";          // three planes of 8 bits
inline constexpr char PCX_NOT_8_BIT[] = "NOT 8-BIT";     // any other depth but one plane of 8 bits
inline constexpr char PCX_TOO_SHORT[] = "TOO SHORT";     // less than a header and a palette block
inline constexpr char PCX_CANT_READ[] = "CAN'T READ";    // for the loader: not a readable regular file

// The header fields the decoder reads; the others are not looked at.
struct PcxHeader {
    int rows;             // Ymax - Ymin + 1, cut to the page: 0..256
    int bytes_per_line;   // as the header says: may be 0 or negative (then one code per line)
    int width, height;    // the picture's size: Xmax - Xmin + 1 and Ymax - Ymin + 1
    bool at_origin;       // Xmin = Ymin = 0
};
// `start` holds a file's first min(file_size, 128) bytes. nullptr, with *header read, when the
// file is a version-5 run-length PCX of 8 bits in one plane that holds a header and the 768-byte
// palette block at its end, else the reason.
const char* pcx_header_read(const uint8_t* start, uint64_t file_size, PcxHeader* header);

// Decoding of the page rows from the picture data (the bytes after the header), in pieces as they
// arrive. The picture lands at the page's top-left corner cut to 256x256, whatever its origin;
// every page pixel it does not reach is 0, line padding past its width included. A run that
// reaches past the end of a line is cut there.
struct PcxRows {
    int rows;             // picture rows that reach the page, 0..256
    int bytes_per_line;   // as the header says: may be 0 or negative (then one code per line)
    int columns;          // the picture's columns that reach the page, 0..256
    int row;              // the next row to decode
    bool done;            // every page row is written
    bool short_data;      // the data ended before the picture's rows that reach the page did
};
PcxRows pcx_rows_start(const PcxHeader& header);
// Decodes the rows whose codes lie whole in data[0, size) into `page` (256 rows of 256 bytes) and
// returns the bytes they took. `last` says that no data follows: the row in which the data ends is
// then decoded as far as it goes. Once the picture's rows are decoded, or after a `last` piece,
// the page rows below them are set to 0 and `done` is set.
size_t pcx_rows_decode(PcxRows* rows, const uint8_t* data, size_t size, bool last, uint8_t* page);

// The picture of `file`: the page rows as they are, every colour of the file's 256 entries
// shifted down to 0..63. The rows are read a piece at a time and only as far as the page's rows
// take, so a tall or wide picture is read no further than its first 256 rows. nullptr when it
// was decoded into `picture`, else the reason (and `picture` is as it was).
const char* pcx_picture_read(FileBytes* file, Picture* picture);
// The same of a whole file in memory.
const char* pcx_decode(const uint8_t* file, size_t size, Picture* picture);

// The page (256 rows of 256 bytes) and a palette of 256 entries of 0..63 as a version-5 run-length
// PCX of 8 bits in one plane, 256x256, followed by the 0x0C marker and the 256 entries widened to
// 8 bits.
std::vector<uint8_t> pcx_encode(const uint8_t* page, const uint8_t* palette);
