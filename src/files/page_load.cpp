/*
 * Makes a decoded picture the page: its pixels and colours go in first, then the records of its
 * file, and the parts of the screen that show them are refreshed last.
 */
#include "files/page_load.h"

#include <string>

#include "doc/file_stamps.h"
#include "doc/page_file.h"
#include "files/picture.h"
#include "page/zoom.h"
#include "palette/rgb_editor.h"
#include "ui/geometry.h"
#include "ui/top_line.h"
#include "ui/undo.h"

void page_load(const Picture& picture, const PageFile& file, bool zoom) {
    picture_put(picture, page_x, page_y);
    page_file_set(file);
    if (picture.stamped) file_known(file.path, picture.stamp);
    undo_files_match();
    file_name_show();
    if (picture.reduced > 0) file_name_note(std::to_string(picture.reduced) + " REDUCED");
    rgb_panel_refresh();
    if (zoom) zoom_redraw();
}
