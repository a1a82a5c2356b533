#include "files/bank_import_file.h"

#include <string>

#include "files/picture.h"
#include "files/picture_file.h"

const char* bank_import_file(const char* picture_path, const char* out, bool dither) {
    static std::string reason;
    static Picture picture;
    auto fail = [](const char* doing, const char* path, const char* why) {
        return (reason = std::string(doing) + " '" + path + "': " + why).c_str();
    };
    if (const char* refused = picture_read_banks(picture_path, dither, &picture))
        return fail("cannot load", picture_path, refused);
    if (const char* failed = picture_write(out, picture.pixels, picture.colors)) return fail("cannot write", out, failed);
    return nullptr;
}
