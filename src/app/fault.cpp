#include "app/fault.h"

#include <cstdio>
#include <exception>

#include "app/console.h"
#include "app/layout.h"
#include "app/session.h"
#include "files/page_pixels.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "ui/ants.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/overlays.h"
#include "ui/top_line.h"
#include "ui/undo.h"

namespace {

// The editor's screen drawn again from its state: the page as it lies under the overlays, which
// go with the screen they were drawn on (the cursor and what it carries, the marching ants, the
// band), and the zoom window at its own place.
void screen_recover() {
    static uint8_t page[PAGE_SIZE * PAGE_SIZE];
    page_read(page);
    cursor_reset();
    ants_active = 0;
    overlays_reset();
    zoom_reset();
    screen_draw();
    page_put(page_x, page_y, page);
    set_dac(0, 255, palette);
    rgb_panel_refresh();
    zoom_recentre();   // the zoom window, the view frame and the cursor
    key_code = 0;
}

void fault_recover(const char* name, const char* what) {
    screen_recover();
    file_name_note("FAULT");
    std::fprintf(console_err, "veldine: FAULT in %s: %s\n", name, what);
    if (const char* failure = session_write_now())
        std::fprintf(console_err, "veldine: the session could not be kept in %s (%s)\n", session_dir.c_str(), failure);
    std::fflush(console_err);
    undo_checkpoint();
}

}  // namespace

bool fault_guard(const char* name, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const ShutdownRequest&) {
        throw;
    } catch (const std::exception& e) {
        fault_recover(name, e.what());
    } catch (...) {
        fault_recover(name, "an unknown exception");
    }
    return false;
}
