#include "app/layout.h"

#include "app/status.h"
#include "files/browser.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/panels.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

void snap_selector_draw() {
    print_at(" 1D  8D 16D", 100, 350);
    int16_t box_x = snap_step == 1 ? 100 : snap_step == 8 ? 132 : 164;
    recolor_rect(box_x, 350, box_x + 23, 361, UI_BACKGROUND, UI_GREEN);
}

void icons_draw() {
    for (int i = 0; i < 16; i++) draw_icon(354, 20 + 16 * i, i);
    draw_icon(355, 332, 16);
    draw_icon(371, 332, 17);
    draw_icon(387, 332, 18);
    draw_icon(335, 290, 23);
    draw_icon(335, 312, 24);
    for (int k = 0; k < 4; k++) draw_icon(10 + 16 * k, 350, 19 + k);
    draw_icon(354, 212, 28);
    for (int c = 0; c < 16; c++)
        for (int r = 0; r < 8; r++) draw_icon(377 + 16 * c, 350 + 16 * r, 15);
}

void screen_layout() {
    set_color(UI_BACKGROUND);
    fill_rect(0, 0, 639, 479);
    status_update();
    set_color(UI_FRAME);
    frame_rect(226, 0, 243, 12);
    swatch_draw();
    set_color(UI_FRAME);
    frame_rect(page_x - 2, page_y - 2, page_x + 257, page_y + 257);
    set_color(0);
    fill_rect(page_x, page_y, page_x + 255, page_y + 255);
    palette_column_draw();
    color_grid_draw();
    icons_draw();
    print_at("X=    Y=    XX=    YY=", 16, 0);
    print_at("FILE NAME :", 420, 0);
    print_at(name_display(file_name, FILE_NAME_COLUMNS).c_str(), 516, 0);
    snap_selector_draw();
    int16_t s = zoom_cells * cell_px;
    set_color(UI_FRAME);
    frame_rect(zoom_x, zoom_y, zoom_x + s, zoom_y + s);
    palette_init();
    rgb_panel_refresh();
}
