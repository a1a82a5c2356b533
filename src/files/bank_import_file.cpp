#include "files/bank_import_file.h"

#include <string>

#include "files/picture.h"
#include "files/picture_file.h"
#include "platform/safe_write.h"

const char* bank_import_file(const char* picture_path, const char* out, int console, bool dither, int* status) {
    static std::string reason;
    static Picture picture;
    auto fail = [status](int code, const char* doing, const char* path, const char* why) {
        *status = code;
        return (reason = std::string(doing) + " '" + path + "': " + fault_text(why)).c_str();
    };
    last_fault = {};
    if (const char* refused = picture_read_banks(picture_path, console, dither, &picture))
        return fail(2, "cannot load", picture_path, refused);
    if (const char* failed = picture_write(out, picture.pixels, picture.colors)) return fail(1, "cannot write", out, failed);
    return nullptr;
}
