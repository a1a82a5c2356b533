#include "files/picture_file.h"

#include <cstring>
#include <vector>

#include "doc/file_stamps.h"
#include "doc/palette_store.h"
#include "doc/pattern_map.h"
#include "files/bank_fixed.h"
#include "files/bank_import.h"
#include "files/color_reduce.h"
#include "files/file_read.h"
#include "files/picture.h"
#include "platform/image.h"
#include "platform/safe_write.h"
#include "ui/geometry.h"
#include "ui/overlays.h"

// The format of the file for a load of `use` (codec_for_file), by its first bytes and its name.
static int format_of(FileBytes* file, const char* path, int use) {
    constexpr size_t SIGNATURE_MAX = 16;
    size_t got = 0;
    const uint8_t* start = file_bytes_at(file, 0, SIGNATURE_MAX, &got);
    return codec_for_file(start, got, path, use);
}

// The file decoded as the image every decoder hands on, and what *about says of it.
static const char* image_read(FileBytes* file, const char* name, int kinds, Image* image, Picture* about) {
    const int format = format_of(file, name, kinds == PICTURES_PLAIN ? CODEC_PLAIN : CODEC_OPEN);
    return codec_decode(format, file, kinds, image, about);
}

const char* picture_decode(FileBytes* file, const char* name, int kinds, Picture* picture) {
    static Picture read;   // *picture stays as it was on a refusal
    Image image;
    if (const char* refused = image_read(file, name, kinds, &image, &read)) return refused;
    picture_reduce(image, &read);
    *picture = read;
    return nullptr;
}

// The file opened, and stamped before it is decoded: a write in between then shows as a change
// at the next save, never the reverse. *stamped is false where the file could not be read whole.
static const char* stamped_open(const char* path, FileBytes* file, FileStamp* stamp, bool* stamped) {
    if (const char* refused = file_bytes_open(path, file)) return refused;
    *stamped = file_stamp_fd(file->fd, stamp);
    return nullptr;
}

const char* picture_read(const char* path, int kinds, Picture* picture) {
    FileBytes file;
    FileStamp stamp{};
    bool stamped;
    if (const char* refused = stamped_open(path, &file, &stamp, &stamped)) return refused;
    if (const char* refused = picture_decode(&file, path, kinds, picture)) return refused;
    picture->stamped = stamped, picture->stamp = stamp;
    return nullptr;
}

const char* picture_read_banks(const char* path, int console, const BankLoad& how, Picture* picture) {
    FileBytes file;
    FileStamp stamp{};
    bool stamped;
    if (const char* refused = stamped_open(path, &file, &stamp, &stamped)) return refused;
    static Picture read;   // *picture stays as it was on a refusal
    Image image;
    if (const char* refused = image_read(&file, path, PICTURES_ANY, &image, &read)) return refused;
    std::memcpy(read.colors, palette, sizeof read.colors);
    if (how.keep) bank_fixed(image, console, how.banks, &read);
    else bank_import(image, console, how.dither, how.banks, &read);
    read.stamped = stamped, read.stamp = stamp;
    *picture = read;
    return nullptr;
}

bool picture_exact(const Picture& p, const std::string& path) {
    return p.format == codec_for_name(path, CODEC_SAVE) && codec_of(p.format).exact && p.width == PAGE_SIZE &&
           p.height == PAGE_SIZE && p.indexed && !p.renumbered && p.reduced == 0 && !p.cut && !p.transparent &&
           p.colors_kept;
}

PageFile picture_file(const Picture& picture, const std::string& path) {
    return page_file_of(path, picture.format, picture_exact(picture, path));
}

const char* picture_write(const char* path, const uint8_t* page, const uint8_t* palette) {
    std::vector<uint8_t> bytes;
    if (!codec_encode(codec_for_name(path, CODEC_SAVE), page, palette, &bytes)) return WRITE_ERROR;
    return safe_write(path, bytes.data(), bytes.size());
}

// The page's pixels as they stand, read into the one buffer the writes here share.
static uint8_t* page_for_write() {
    static uint8_t page[PAGE_SIZE * PAGE_SIZE];
    page_read(page);
    return page;
}

const char* picture_save(const char* path) {
    const char* failed = picture_write(path, page_for_write(), palette);
    if (!failed) file_known(path, last_written);
    return failed;
}

bool page_encode(int action, std::vector<uint8_t>* bytes) { return codec_encode(action, page_for_write(), palette, bytes); }

bool page_encode_in_bank(int action, int bank, std::vector<uint8_t>* bytes) {
    uint8_t* page = page_for_write();
    attr_recolour(attr_with_bank(0, bank), page, PAGE_SIZE * PAGE_SIZE);
    return codec_encode(action, page, palette, bytes);
}
