/*
 * Paints the editor's whole screen from the background up, each later call drawing over what the
 * earlier ones left. The fill comes first because it would wipe out any panel drawn before it.
 * Start-up then sets the palette and refreshes the RGB panel last, so that the panel reads the new
 * entries.
 */
#include "app/layout.h"

#include "ui/top_line.h"
#include "files/browser.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/panels.h"
#include "palette/rgb_editor.h"
#include "platform/display.h"
#include "ui/commands.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

void icons_draw() {
    // A toolbar row that has no command gets no icon.
    for (int i = 0; i < TOOLBAR_ROWS; i++)
        if (const Command* c = command_on_toolbar(i)) draw_icon(toolbar_button(i), c->icon);
    const Icon steps[3] = {ICON_RED_STEPS, ICON_GREEN_STEPS, ICON_BLUE_STEPS};
    for (int c = 0; c < 3; c++) draw_icon(rgb_step_icon(c), steps[c]);
    draw_icon(COLUMN_SCROLL_UP, ICON_COLUMN_UP);
    draw_icon(COLUMN_SCROLL_DOWN, ICON_COLUMN_DOWN);
    const Icon zoom[4] = {ICON_ARROW_UP, ICON_ARROW_DOWN, ICON_ARROW_LEFT, ICON_ARROW_RIGHT};
    for (int k = 0; k < 4; k++) draw_icon(zoom_button(k), zoom[k]);
    // Sixteen columns by eight rows of 16-pixel tiles cover 256 by 128 pixels.
    for (int c = 0; c < 16; c++)
        for (int r = 0; r < 8; r++) draw_icon(TILE_FIELD.x + 16 * c, TILE_FIELD.y + 16 * r, ICON_TILE);
}

void screen_draw() {
    set_color(UI_BACKGROUND);
    fill_rect(0, 0, 639, 479);
    status_update();
    set_color(UI_FRAME);
    frame_rect(SWATCH_FRAME);
    swatch_draw();
    // Set again so that the frame doesn't depend on the colour swatch_draw leaves.
    set_color(UI_FRAME);
    frame_rect(PAGE_FRAME);
    set_color(0);
    fill_rect(PAGE_RECT);
    palette_column_draw();
    color_grid_draw();
    icons_draw();
    print_at("X=    Y=    XX=    YY=", STATUS_CAPTION_X, TOP_LINE_Y);
    print_at("FILE NAME :", FILE_CAPTION_X, TOP_LINE_Y);
    print_at(name_display(file_name, FILE_NAME_COLUMNS).c_str(), FILE_NAME_X, TOP_LINE_Y);
    snap_selector_draw();
    // The window's side in pixels: 16 cells of 8 pixels would give 128.
    int16_t s = zoom_cells * cell_px;
    set_color(UI_FRAME);
    frame_rect(zoom_x, zoom_y, zoom_x + s, zoom_y + s);
}

void screen_layout() {
    screen_draw();
    palette_init();
    rgb_panel_refresh();
}
