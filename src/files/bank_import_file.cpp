/*
 * Converts a picture file to a banked page file: read, encode in memory in the format the output
 * name asks for, then write. A failed step returns its message at once, so the write is reached
 * only with a complete encoding; null means success.
 */
#include "files/bank_import_file.h"

#include <string>
#include <vector>

#include "files/pcx.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "files/png_picture.h"
#include "platform/safe_write.h"

const char* bank_import_file(const char* picture_path, const char* out, bool dither) {
    // Static so the returned pointer outlives the call; the next failure overwrites the text.
    static std::string reason;
    static Picture picture;
    auto fail = [](const char* doing, const char* path, const char* why) {
        return (reason = std::string(doing) + " '" + path + "': " + why).c_str();
    };
    if (const char* refused = picture_read_banks(picture_path, dither, &picture))
        return fail("cannot load", picture_path, refused);
    std::vector<uint8_t> bytes;
    if (picture_format(out) == FORMAT_PNG) {
        std::string png;
        if (!page_png_encode(picture.pixels, picture.colors, &png)) return fail("cannot write", out, WRITE_ERROR);
        bytes.assign(png.begin(), png.end());
    } else {
        bytes = pcx_encode(picture.pixels, picture.colors);
    }
    if (const char* failed = safe_write(out, bytes.data(), bytes.size())) return fail("cannot write", out, failed);
    return nullptr;
}
