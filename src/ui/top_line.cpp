#include "app/status.h"

#include <cstdio>

#include "page/bank_overlay.h"
#include "palette/selection.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"

int16_t cursor_page_x, cursor_page_y;

void status_update() {
    char text[32];
    std::snprintf(text, sizeof text, "%03d", (int)mouse_x);
    print_at(text, STATUS_X, TOP_LINE_Y);
    std::snprintf(text, sizeof text, "%03d", (int)mouse_y);
    print_at(text, STATUS_Y_X, TOP_LINE_Y);
    std::snprintf(text, sizeof text, "%03d", (int)cursor_page_x);
    print_at(text, STATUS_XX, TOP_LINE_Y);
    std::snprintf(text, sizeof text, "%03d", (int)cursor_page_y);
    print_at(text, STATUS_YY, TOP_LINE_Y);
    std::snprintf(text, sizeof text, "%03d:%02Xh", (int)draw_color, (unsigned)(draw_color & 0xFF));
    print_at(text, STATUS_COLOR_X, TOP_LINE_Y);
    // While the bank overlay is on, its count of bad cells takes the field, as wide.
    if (bank_overlay_on) {
        bank_cells_update();
        std::snprintf(text, sizeof text, "BAD %-6d", bad_cell_count);
    } else {
        std::snprintf(text, sizeof text, "MEM:%05dK", (int)(free_memory() / 1024));
    }
    print_at(text, STATUS_MEMORY_X, TOP_LINE_Y);
}

void status_reset() { cursor_page_x = cursor_page_y = 0; }
static const StartValues start_values(status_reset);
