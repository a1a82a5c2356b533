/*
 * Puts the editor's modules back to their start state by calling their resets in one fixed order:
 * display, services and the other platform parts first, then input, page, palette, file and map
 * modules, and the undo history last. program_run calls it at the start of each run, which lets
 * several runs share one process.
 */
#include "app/startup.h"
#include "app/status.h"
#include "files/browser.h"
#include "files/picture_file.h"
#include "files/save_dialog.h"
#include "map/map_copy.h"
#include "map/map_view.h"
#include "page/bank_check.h"
#include "page/block_copy.h"
#include "page/line_tool.h"
#include "page/pen.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/rgb_editor.h"
#include "palette/selection.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/script.h"
#include "platform/services.h"
#include "ui/ants.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/undo.h"

// Must come before script_setup in a run, because script_reset is among these calls.
void editor_reset() {
    display_reset();
    services_reset();
    host_reset();
    frame_reset();
    script_reset();
    startup_reset();
    input_reset();
    cursor_reset();
    status_reset();
    ants_reset();
    zoom_reset();
    pen_reset();
    block_copy_reset();
    line_tool_reset();
    bank_check_reset();
    palette_reset();
    selection_reset();
    rgb_editor_reset();
    browser_reset();
    file_list_reset();
    save_dialog_reset();
    picture_file_reset();
    map_view_reset();
    map_copy_reset();
    undo_reset();
}
