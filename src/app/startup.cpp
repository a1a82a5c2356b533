#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/layout.h"
#include "app/main_loop.h"
#include "files/browser.h"
#include "page/block_copy.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/script.h"
#include "platform/services.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/undo.h"

int skip_detection = 0;
int saved_mode = 0;
int16_t tick_count = 0;
FILE* console_out = stdout;

static tick_vector previous_tick = nullptr;
static bool timer_hooked = false;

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

int veldine_main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "vesa") == 0 || std::strcmp(argv[1], "VESA") == 0))
        skip_detection = 1;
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
    bool graphics = false;
    try {
        if (display_setup()) {
            graphics = true;
            mouse_setup();
            view_frame_show();
            timer_hook();
            entry_count = (int16_t)file_list();
            undo_start();
            main_loop();
        }
    } catch (const ShutdownRequest&) {
        // The window was closed or the script ran out: leave through the normal shut-down.
        graphics = mode_get() == MODE_SVGA;
    }
    if (graphics) {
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
    tick_count = 0;
    previous_tick = nullptr;
    timer_hooked = false;
}
