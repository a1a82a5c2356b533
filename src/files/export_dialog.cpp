/*
 * Runs the export dialog as a general save dialog with four hooks: one paints the strip of
 * options, one changes them on a click, one encodes the page as a check, and one writes the
 * result. The check leaves its result in the static `encoded` and the write takes it from there
 * without encoding again, so a check has to come before a write. The pixels under the strip are
 * saved before the dialog opens and put back after it, and `encoded` is emptied last.
 */
#include "files/export_dialog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "doc/pattern_map.h"
#include "files/export_files.h"
#include "files/export_pack.h"
#include "files/export_source.h"
#include "files/file_list.h"
#include "files/save_dialog.h"
#include "page/bank_check.h"
#include "page/zoom.h"
#include "platform/display.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "ui/colors.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/top_line.h"

bool export_choice_flip, export_choice_dedupe;
int export_choice_format, export_choice_packing;

// Indexed by export_choice_format, so in the order of ExportFormat; packing_texts below follows
// ExportPacking in the same way.
static const char* const format_texts[] = {"FORMAT BIN", "FORMAT C  ", "FORMAT ASM"};
static const char* const packing_texts[] = {"PACK OFF ", "PACK LZ77", "PACK RLE "};

static bool export_from_map;
// The encoding the last check made, which EXPORT then writes.
static ExportResult encoded;
// One byte for each pixel and 4 more. put_block gets only the place and this buffer, not the size.
static uint8_t strip_under[4 + EXPORT_STRIP.w * EXPORT_STRIP.h];

// The option texts, padded to their longest so that a shorter one covers a longer.
static void options_text() {
    std::string label = consoles[console_current].label;
    label.resize(EXPORT_TARGET.w / 8, ' ');
    print_at(label.c_str(), EXPORT_TARGET.x, EXPORT_TARGET.y);
    print_at(export_choice_flip ? "FLIP ON " : "FLIP OFF", EXPORT_FLIP.x, EXPORT_FLIP.y);
    print_at(export_choice_dedupe ? "DEDUP ON " : "DEDUP OFF", EXPORT_DEDUPE.x, EXPORT_DEDUPE.y);
    print_at(format_texts[export_choice_format], EXPORT_FORMAT.x, EXPORT_FORMAT.y);
    print_at(consoles[console_current].bios_unpacks ? packing_texts[export_choice_packing] : "PACK --  ",
             EXPORT_PACK.x, EXPORT_PACK.y);
}

static void strip_draw() {
    const CursorHidden hidden;
    set_color(UI_BACKGROUND);
    fill_rect(EXPORT_STRIP);
    fill_rect(EXPORT_STRIP_JOIN);
    set_color(UI_FRAME);
    fill_rect(EXPORT_STRIP_TOP_EDGE);
    fill_rect(EXPORT_STRIP_LEFT_EDGE);
    set_color(UI_SHADOW);
    fill_rect(EXPORT_STRIP_RIGHT_EDGE);
    options_text();
}

// A click changes at most one option, yet all the texts are drawn again, because a new target can
// also change what PACK shows. A click on PACK does nothing while the console's BIOS does not
// unpack, and a click outside the options returns without drawing.
static void options_click() {
    if (inside(EXPORT_TARGET, mouse_x, mouse_y)) console_current = (console_current + 1) % CONSOLE_COUNT;
    else if (inside(EXPORT_FLIP, mouse_x, mouse_y)) export_choice_flip = !export_choice_flip;
    else if (inside(EXPORT_DEDUPE, mouse_x, mouse_y)) export_choice_dedupe = !export_choice_dedupe;
    else if (inside(EXPORT_FORMAT, mouse_x, mouse_y)) export_choice_format = (export_choice_format + 1) % 3;
    else if (inside(EXPORT_PACK, mouse_x, mouse_y) && consoles[console_current].bios_unpacks)
        export_choice_packing = (export_choice_packing + 1) % 3;
    else return;
    const CursorHidden hidden;
    options_text();
}

// The page encoded as the options stand; a refusal is marked where the editor shows the page.
static const char* export_check(const char* name, bool* taken) {
    ExportOptions o;
    o.target = console_current;
    o.flip = export_choice_flip;
    o.dedupe = export_choice_dedupe;
    o.format = export_choice_format;
    // The choice itself is kept, so it counts again once a console that unpacks is chosen; only
    // this encoding is made without packing.
    o.packing = consoles[console_current].bios_unpacks ? export_choice_packing : PACK_NONE;
    if (export_from_map) {
        o.map = pattern_map;
        o.attrs = cell_attrs;
    }
    std::string stem = export_stem(name);
    export_page(o, stem, &encoded);
    if (encoded.refusal != REFUSE_NONE) {
        // A negative cell_x means that the refusal names no cell, so there is nothing to mark.
        if (!export_from_map && encoded.cell_x >= 0) {
            view_frame_hide();
            cell_mark(encoded.cell_x, encoded.cell_y, encoded.marks);
            view_frame_show();
            cursor_show();
        }
        // The text belongs to `encoded`, so the pointer holds only until the next check or the end
        // of the dialog changes it. `taken` is left as it was on this path.
        return encoded.brief.c_str();
    }
    *taken = export_files_exist("", stem, encoded);
    return nullptr;
}

// Takes the options from nowhere but the last check: `encoded` is written as it stands. The
// extension of a file that failed is dropped here, and the dialog gets the reason alone.
static const char* export_files_write(const char* name) {
    std::string failed;
    return export_write("", export_stem(name), encoded, &failed);
}

void export_dialog(bool from_map) {
    export_from_map = from_map;
    {
        const CursorHidden hidden;
        get_block(EXPORT_STRIP.x, EXPORT_STRIP.y, EXPORT_STRIP.w, EXPORT_STRIP.h, strip_under);
    }
    SaveDialogHooks hooks;
    hooks.write = export_files_write;
    hooks.check = export_check;
    hooks.draw = strip_draw;
    hooks.click = options_click;
    bool written = save_dialog(DIALOG_EXPORT, file_name + file_extension, nullptr, hooks);
    {
        const CursorHidden hidden;
        put_block(EXPORT_STRIP.x, EXPORT_STRIP.y, strip_under);
    }
    // Where the files went: their count and the folder's end on the top line, the whole path on
    // standard error.
    if (written) {
        // Given a null buffer and size 0, glibc's getcwd allocates the string itself, so it is
        // freed once copied. On failure it is null, which free accepts, and the folder shows as
        // "?".
        char* cwd = getcwd(nullptr, 0);
        const std::string folder = cwd ? cwd : "?";
        std::free(cwd);
        const int count = static_cast<int>(encoded.files.size());
        file_name_note(std::to_string(count) + " FILES: ", folder);
        std::fprintf(console_err, "veldine: %d files written in %s\n", count, folder.c_str());
    }
    // Has to stay after the block above, which counts the files from it.
    encoded = ExportResult{};
}

void export_dialog_reset() {
    export_choice_flip = export_choice_dedupe = true;
    export_choice_format = FORMAT_BIN;
    export_choice_packing = PACK_NONE;
    export_from_map = false;
    encoded = ExportResult{};
}
static const StartValues export_dialog_start_values(export_dialog_reset);
