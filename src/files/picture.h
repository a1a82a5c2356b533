// A picture file decoded for the page: what the page and the palette take from it, and how much of
// the file that is. The codec table's decoders say what the file is, the reduction (or the import
// into banks) makes the pixels and colours; picture_put alone puts one on the screen, for the one
// load (page_load.h).
#pragma once
#include <cstdint>
#include <string>

#include "doc/document.h"
#include "platform/file_stamp.h"

// What a load takes: every kind of picture a format holds, or the page's own kind only (Alt+L,
// which refuses a PCX of another kind with why).
enum PictureKinds { PICTURES_ANY, PICTURES_PLAIN };

struct Picture {
    uint8_t pixels[PAGE_SIZE * PAGE_SIZE];   // the page, row by row: 0 where the picture does not reach
    uint8_t colors[768];   // 256 entries of 6-bit r, g, b: the file's, or those the reduction made
    int format;            // what the file's bytes are: a CodecAction (codecs.h)
    int width, height;     // the picture's own size, as the file gives it
    bool indexed;          // the file holds one palette index a pixel
    bool renumbered;       // some pixel is not the index the file gives it
    int reduced;           // colours that did not keep their exact entry ("N REDUCED")
    bool cut;              // the page holds less of the picture than the file: larger, or its data ends early
    bool transparent;      // the file gives some pixels transparency
    bool colors_kept;      // colors_as_written: the file's entries are those the editor writes
    bool stamped;          // read from a file, whose stamp when it was read is `stamp`
    FileStamp stamp;
};

// Whether `count` palette entries of 8-bit r, g, b are what the editor writes: 256 of them, each
// component c8 equal to component_8bit(c8 >> 2), and entries 240..255 the UI colours.
bool colors_as_written(const uint8_t* entries, int count);

// The picture's pixels onto the screen with the page's top-left pixel at (x, y), and its entries
// 0..239 into the user colours, which go to the display at once, without waiting for the retrace.
// The caller takes the cursor and the view frame off the page first.
void picture_put(const Picture& picture, int x, int y);
