// The PCX loader: a PCX file of any kind the decoder takes (pcx.h), as the picture every decoder
// hands on. The codec table's PCX row decodes with it.
#pragma once

struct FileBytes;
struct Image;
struct Picture;

// The PCX file `file` into *image, cut to 256x256: the page's own kind (8 bits in one plane,
// version 5) with its pixels as they are and the 256 entries of its palette block, another kind
// as pcx_image_read gives it, and what *about says of the file (format, size, indexed, cut,
// transparent, colors_kept). `kinds` PICTURES_PLAIN refuses another kind with why (NOT 8-BIT,
// 24-BIT, OLD PCX). nullptr, or the reason (pcx.h): a file that cannot be read is PCX_CANT_READ.
const char* pcx_load(FileBytes* file, int kinds, Image* image, Picture* about);
