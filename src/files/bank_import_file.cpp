/*
 * Sets the palette in force, reads the picture into banks against it and writes the result last,
 * so a refused palette or picture leaves the output untouched. The static buffers and the global
 * palette are shared between calls, so two must not overlap.
 */
#include "files/bank_import_file.h"

#include <string>

#include "doc/console.h"
#include "doc/palette_store.h"
#include "files/bank_fixed.h"
#include "files/palette_file.h"
#include "files/picture.h"
#include "palette/palette.h"
#include "platform/safe_write.h"

const char* bank_import_file(const char* picture_path, const std::string& palette_path, const char* out, int console,
                             const BankLoad& how, std::string* warning, int* status) {
    // Static because the returned pointer points into it; the next failing call overwrites the
    // text.
    static std::string reason;
    static Picture picture;
    static PaletteRead colours;
    auto fail = [status](int code, const char* doing, const char* path, const char* why) {
        *status = code;
        return (reason = std::string(doing) + " '" + path + "': " + fault_text(why)).c_str();
    };
    last_fault = {};
    warning->clear();
    // The start colours go in before the file's, which they would otherwise overwrite.
    palette_start(palette);
    if (!palette_path.empty()) {
        if (const char* refused = palette_file_read(palette_path.c_str(), &colours))
            return fail(2, "cannot load", palette_path.c_str(), refused);
        palette_file_colours(colours, palette);
    }
    if (const char* refused = picture_read_banks(picture_path, console, how, &picture))
        return fail(2, "cannot load", picture_path, refused);
    // Unshown colours only fill the warning; the write still follows.
    if (how.keep)
        if (int n = bank_fixed_unshown(picture, console))
            *warning = std::to_string(n) + " colour" + (n == 1 ? "" : "s") + " of the palette the picture uses " +
                       (n == 1 ? "is" : "are") + " not shown exactly by the " + consoles[console].label +
                       " (kept as they are)";
    if (const char* failed = picture_write(out, picture.pixels, picture.colors)) return fail(1, "cannot write", out, failed);
    return nullptr;
}
