#include "app/startup.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "app/fault.h"
#include "app/layout.h"
#include "app/main_loop.h"
#include "app/session.h"
#include "doc/console.h"
#include "files/browser.h"
#include "files/export_budget.h"
#include "files/page_load.h"
#include "files/palette_file.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "files/tmx.h"
#include "map/map_editor.h"
#include "map/map_files.h"
#include "page/block_copy.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/rgb_editor.h"
#include "platform/safe_write.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/options.h"
#include "platform/script.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "platform/text.h"
#include "ui/console_view.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/undo.h"

int skip_detection;
int saved_mode;
FILE* console_out = stdout;

static tick_vector previous_tick;
static bool timer_hooked;

// The picture or map named on the command line, read before the display is set up, so that a
// file that cannot be loaded ends the program before a window opens; the screen drawn at
// start-up would cover the page, so the picture and the map wait here until it is drawn.
static Picture start_picture;
static PageFile start_file_record;   // the picture's file as the page's, taken before the directory changes
static bool start_map;               // the file is a map: the map editor opens with it
static MapRead start_map_file;
static const char* start_file;       // the picture or map the command line named, or nullptr
static bool arguments_taken;         // startup_arguments ran for this run
// --palette's colours, read with the file, put in after it and the session.
static PaletteRead start_palette;

// Between one frame and the next: the session's autosave, and the console view's budget, which
// follows every change of the page within a frame.
static void frame_work() {
    session_between_frames();
    if (console_view_on) budget_update();
}

static void start_file_list() { entry_count = (int16_t)file_list(); }

// The file dialogs start in the directory of the file the command line named.
static void start_dir_take(const std::string& path) {
    std::string dir = path.substr(0, path.rfind('/') + 1);
    if (!dir.empty()) change_dir(dir.c_str());
}

static bool is_map_name(const char* path) {
    return std::strlen(path) > 4 && name_ends_with(path, ".tmx");
}

// A map as its LOAD takes it: the cells, and its tiles into the page where it names a picture
// of the page's kind; the screen drawn at start-up covers them, as it does a picture.
static bool start_map_read(const char* path) {
    if (const char* refused = map_read(path, &start_map_file)) {
        std::fprintf(stderr, "veldine: cannot load '%s': %s\n", path, fault_text(refused).c_str());
        return false;
    }
    // What the load left out, in the top line's words.
    const MapRead& m = start_map_file;
    if (m.note && std::strcmp(m.note, TMX_CUT) == 0) std::fprintf(console_err, "veldine: '%s': %s\n", path, TMX_CUT);
    if (m.tiles_refused) std::fprintf(console_err, "veldine: '%s': CELLS ONLY (tileset: %s)\n", path, m.tiles_refused);
    if (!m.passed_over.empty()) std::fprintf(console_err, "veldine: '%s': %s\n", path, layers_note(m.passed_over).c_str());
    start_map = true;
    start_dir_take(path);
    return true;
}

static bool start_picture_read(const char* path) {
    if (const char* refused = picture_read(path, PICTURES_ANY, &start_picture)) {
        std::fprintf(stderr, "veldine: cannot load '%s': %s\n", path, fault_text(refused).c_str());
        return false;
    }
    start_file_record = picture_file(start_picture, path);
    start_dir_take(start_file_record.path);
    return true;
}

// Over the screen as start-up drew it, by the one load, as LOAD does.
static void start_file_show() {
    if (start_map) map_apply(start_map_file, true);
    else page_load(start_picture, start_file_record, true);
    // A map may name its console: --target given wins.
    if (!host_options.target.empty()) console_current = console_find(host_options.target);
}

void tick_handler() { tick_count = (int16_t)(uint16_t)(tick_count + 1); }

void timer_hook() {
    previous_tick = get_vector(TICK_INTERRUPT);
    set_vector(TICK_INTERRUPT, tick_handler);
    timer_hooked = true;
}

void timer_unhook() {
    set_vector(TICK_INTERRUPT, previous_tick);
    timer_hooked = false;
}

// Switches to graphics mode and draws the whole screen; false when the program must end.
static bool display_setup() {
    saved_mode = mode_get();
    if (!svga_check()) {
        std::fprintf(console_out, "VESA driver not found or 640*480*256 not supported.\n");
        return false;
    }
    svga_enter();
    if (!row_width_set(SURFACE_W)) {
        mode_set(MODE_TEXT);
        std::fprintf(console_out, "Unable to obtain virtual screen width.\n");
        return false;
    }
    if (!skip_detection) adapter_detect();
    palette_clear();
    screen_layout();
    zoom_redraw();
    return true;
}

// The limits keep the 7x8 arrow off the status line (rows 0..15) and on the screen.
static void mouse_setup() {
    pointer_limit(4 * 4, 630 * 4, 16, 470);
    pointer_ratio(4, 16);
    pointer_move(mouse_x * 4, mouse_y);
    cursor_show();
}

// Lines of the program's own on standard error, one a message.
static void say(const std::string& lines) {
    for (size_t at = 0; at < lines.size();) {
        size_t end = std::min(lines.find('\n', at), lines.size());
        std::fprintf(console_err, "veldine: %s\n", lines.substr(at, end - at).c_str());
        at = end + 1;
    }
    std::fflush(console_err);
}

int startup_arguments(int argc, char** argv) {
    arguments_taken = true;
    if (argc >= 2 && (std::strcmp(argv[1], "vesa") == 0 || std::strcmp(argv[1], "VESA") == 0))
        skip_detection = 1;
    // Any other argument is a picture to start with, but for the four letters of "vesa" in any
    // case and place, which keep meaning nothing more.
    start_file = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcasecmp(argv[i], "vesa") == 0) continue;
        if (start_file) {
            std::fprintf(stderr, "veldine: one picture file at most ('%s' is one too many)\n", argv[i]);
            return 2;
        }
        start_file = argv[i];
    }
    if (start_file && host_options.resume) {
        std::fprintf(console_err, "veldine: --resume and a picture to start with do not go together\n");
        return 2;
    }
    if (start_file && !(is_map_name(start_file) ? start_map_read(start_file) : start_picture_read(start_file)))
        return 2;
    start_palette.count = 0;
    if (!host_options.palette.empty())
        if (const char* refused = palette_file_read(host_options.palette.c_str(), &start_palette)) {
            std::fprintf(console_err, "veldine: cannot load '%s': %s\n", host_options.palette.c_str(),
                         fault_text(refused).c_str());
            return 2;
        }
    return 0;
}

int veldine_main(int argc, char** argv) {
    if (!arguments_taken)
        if (int status = startup_arguments(argc, argv)) return status;
    if (!pointer_present()) {
        std::fprintf(console_out, "mouse drv not found\n");
        return 0;
    }
    pointer_x = mouse_x;
    pointer_y = mouse_y;
    // page_x and page_y are fixed (ui/geometry.h).
    clip_block = host_fail.memory ? nullptr : (uint8_t*)std::malloc(CLIP_BLOCK_BYTES);
    if (!clip_block) {
        std::fprintf(console_out, "out of memory\n");
        return 0;
    }
    // One editor to a session directory: a held --session-dir stops the run before it starts.
    const std::string refused = session_claim();
    if (!refused.empty()) {
        say(refused);
        std::free(clip_block);
        clip_block = nullptr;
        return 2;
    }
    bool graphics = false;
    try {
        if (display_setup()) {
            graphics = true;
            if (start_file) start_file_show();
            say(session_start());
            between_frames = frame_work;
            if (start_palette.count > 0) palette_file_put(start_palette);
            mouse_setup();
            view_frame_show();
            timer_hook();
            // The file list is for the file dialogs: read once the first picture is shown.
            once_shown = start_file_list;
            undo_start();
            // Colours that no file holds are unsaved work.
            if (session_resumed_unsaved() || start_palette.count > 0) undo_files_differ();
            if (start_map) {
                if (start_map_file.note) file_name_note(start_map_file.note);
                else if (!start_map_file.passed_over.empty()) file_name_note(layers_note(start_map_file.passed_over));
                fault_guard("map_editor", map_editor);
            }
            // A fault outside any command (fault.h) leaves the loop, which starts again.
            while (!fault_guard("main_loop", main_loop)) {}
        }
    } catch (const ShutdownRequest&) {
        // The window was closed or the script ran out: leave through the normal shut-down.
        graphics = mode_get() == MODE_SVGA;
    }
    if (graphics) {
        say(session_keep());
        display_start(0, 0);
        mode_set(saved_mode);
        if (timer_hooked) timer_unhook();
        std::free(clip_block);
        clip_block = nullptr;
        std::fprintf(console_out, "vga card no : %d", adapter_number);
    } else {
        std::free(clip_block);
        clip_block = nullptr;
    }
    std::fflush(console_out);
    return output_failed ? 1 : 0;
}

void startup_reset() {
    skip_detection = 0;
    saved_mode = 0;
    std::free(clip_block);
    clip_block = nullptr;
    start_picture.reduced = 0;
    start_file_record = PageFile{};
    start_map = false;
    start_map_file.note = nullptr;
    start_map_file.passed_over.clear();
    start_map_file.with_tiles = false;
    start_file = nullptr;
    arguments_taken = false;
    previous_tick = nullptr;
    timer_hooked = false;
}
static const StartValues startup_start_values(startup_reset);
