#include "palette/rgb_editor.h"

#include <cstdio>

#include "palette/palette.h"
#include "ui/selection.h"
#include "platform/display.h"
#include "platform/start_values.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

int16_t alt_color;

// The bars stand on their press area's last row (328) and are v pixels high; each well spans
// the rows below the area's first, 298..328.
constexpr int16_t BAR_BASE = rgb_bar(0).y2(), WELL_TOP = rgb_bar(0).y + 1;
constexpr int16_t bar_left[3] = {rgb_bar(0).x, rgb_bar(1).x, rgb_bar(2).x};
constexpr uint8_t bar_colour[3] = {UI_RED, UI_GREEN, UI_BLUE};

static int16_t* const channel_value[3] = {&edit_r, &edit_g, &edit_b};

void rgb_panel_refresh() {
    // 1. The drawing colour's components, halved to 5 bits, into the editor.
    palette_to_edit(draw_color);
    // 2. Each bar: its well cleared to black, then filled in its colour up to the value.
    for (int c = 0; c < 3; c++) {
        int v = *channel_value[c];
        set_color(UI_BLACK);
        fill_rect(bar_left[c], WELL_TOP, rgb_bar(c).x2(), BAR_BASE);
        if (v != 0) {
            set_color(bar_colour[c]);
            fill_rect(bar_left[c], BAR_BASE + 1 - v, rgb_bar(c).x2(), BAR_BASE);
        }
    }
    // 3. The three values as one six-digit number.
    char number[20];   // six digits; room for any int16 the format could meet
    std::snprintf(number, sizeof number, "%02d%02d%02d", edit_r, edit_g, edit_b);
    print_at(number, RGB_NUMBER_X, RGB_NUMBER_Y);
}

void rgb_step() {
    // 1. UI colours are never changed.
    if (draw_color >= 240) return;
    // 2. Each icon is two 8-pixel buttons: the left one raises, the right one lowers.
    int b = (mouse_x - RGB_STEPS.x) / 8;
    int16_t* value = channel_value[b / 2];
    // 3. One step up or down, held at 31 and 0.
    if (b % 2 == 0) {
        if (*value != 31) *value += 1;
    } else {
        if (*value != 0) *value -= 1;
    }
    // 4. The entry is written back and uploaded even when the value sat at its limit.
    edit_to_palette(draw_color);
    const CursorHidden hidden;
    rgb_panel_refresh();
}

void rgb_slider(int channel) {
    // 1. UI colours are never changed.
    if (draw_color >= 240) return;
    // 2. Rows 328..297 of the hit area give 0..31.
    *channel_value[channel] = static_cast<int16_t>(BAR_BASE - mouse_y);
    // 3. The entry written back and uploaded, the panel redrawn.
    edit_to_palette(draw_color);
    const CursorHidden hidden;
    rgb_panel_refresh();
}

// Full 6-bit components, not halved, so a grey may be odd. The sum is evaluated in this order with
// every operation rounded on its own (the library is built without contraction into fused
// multiply-adds), then truncated: halfway sums fall as the double arithmetic falls.
uint8_t grey_level(uint8_t r, uint8_t g, uint8_t b) {
    double sum = ((g * 0.59 + r * 0.3) + b * 0.11) + 0.5;
    return static_cast<uint8_t>(static_cast<int>(sum));
}

void greyscale_bank() {
    // 1. The column's page of UI colours is left alone.
    if (column_base == 240) return;
    // 2. Each of the column's 16 entries turned into its grey.
    for (int e = column_base; e < column_base + 16; e++) {
        uint8_t grey = grey_level(palette[3 * e], palette[3 * e + 1], palette[3 * e + 2]);
        palette[3 * e] = palette[3 * e + 1] = palette[3 * e + 2] = grey;
    }
    // 3. The greys uploaded, the panel redrawn.
    palette_upload();
    const CursorHidden hidden;
    rgb_panel_refresh();
}

// The spot acts only on two different user colours 1..239; alt_color never leaves 0, so a click
// on it always returns here without drawing or changing anything.
void swap_colors() {
    if (draw_color < 1 || draw_color > 239 || alt_color < 1 || alt_color > 239 ||
        draw_color == alt_color)
        return;
}

void rgb_editor_reset() { alt_color = 0; }
static const StartValues rgb_editor_start_values(rgb_editor_reset);
