#include "app/new_page.h"

#include "doc/page_file.h"
#include "files/codecs.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/top_line.h"

void page_new() {
    view_frame_hide();
    set_color(0);
    fill_rect(PAGE_RECT);
    // The start-up colours, entries 224..239 black as at start-up (palette_init sets every entry).
    palette_init();
    page_file_set({"NONAME", ".PCX", "", CODEC_PCX, false});
    file_name_show();
    rgb_panel_refresh();
    zoom_redraw();
    view_frame_show();
    cursor_show();
}
