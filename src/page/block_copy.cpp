#include "page/block_copy.h"

#include <utility>

#include "page/zoom.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "ui/ants.h"
#include "ui/cursor.h"
#include "ui/draw.h"
#include "ui/geometry.h"
#include "ui/input.h"
#include "ui/undo.h"

int32_t sel_x, sel_y, sel_dx, sel_dy;
uint8_t* clip_block;   // start-up owns it: startup_reset frees it


// The block frame on the outermost pixels of the rectangle, put up while the cursor is down.
// Taking it down takes the cursor down first, as view_frame_hide does.
static void block_frame_show() { ants_show(sel_x, sel_y, sel_x + sel_dx, sel_y + sel_dy); }

static void block_frame_hide() {
    cursor_hide();
    ants_restore(sel_x, sel_y, sel_x + sel_dx, sel_y + sel_dy);
}

// One copy of clip_block where the frame lies, with colour 0 transparent when masked; every stamp
// is an undo step of its own.
static void stamp(bool masked) {
    if (masked) put_block_masked(sel_x, sel_y, clip_block);
    else put_block(sel_x, sel_y, clip_block);
    undo_checkpoint();
}

// One page coordinate of the selection's far corner for the cursor at page coordinate p, with the
// anchor at page coordinate a; the result is the new sel_dx or sel_dy.
static int32_t select_extent(int32_t p, int32_t a) {
    if (p < 0) p = 0;
    if (p > 256 - snap_step) p = 256 - snap_step;
    int32_t e = p - a;
    if (e < 0) e = 0;
    int32_t n = snap_step * (e / snap_step) + snap_step - 1;
    // An anchor set on a finer grid than the current one can sit in the page's last, partial cell;
    // a whole cell from there would reach past the page.
    if (a + n > 255) n = 255 - a;
    return n;
}

// One page coordinate of the paste position for the cursor at page coordinate p, keeping a copy
// of extent d (size minus one) inside the page.
static int32_t paste_position(int32_t p, int32_t d) {
    if (p < 0) p = 0;
    else p = snap_step * (p / snap_step);
    if (p + d > 255) p = 255 - d;
    return p;
}

// What a pass of a phase asks of the frame loop.
enum FramePass { FRAME_FOLLOW, FRAME_REDRAW, FRAME_END };

// The loop both phases run: the block frame up and the cursor shown, then a poll a pass. `act`
// takes the pass's input first: FRAME_END ends the phase (act took the frame down), FRAME_REDRAW
// puts the frame up again where the rectangle now lies (act took it down), FRAME_FOLLOW goes on to
// `follow`, which gives the two values of the rectangle the cursor moves (*a and *b: the extent
// while selecting, the place while pasting); when they change, the frame comes down and goes up
// again as they now say.
template <class Act, class Follow>
static void frame_loop(int32_t* a, int32_t* b, Act act, Follow follow) {
    for (;;) {
        block_frame_show();
        cursor_show();
        for (;;) {
            poll_input();
            const FramePass pass = act();
            if (pass == FRAME_END) return;
            if (pass == FRAME_REDRAW) break;
            const auto [na, nb] = follow();
            if (na == *a && nb == *b) continue;
            block_frame_hide();
            *a = na;
            *b = nb;
            break;
        }
    }
}

bool select_rect() {
    // 1. Anchor phase. No fresh press is needed: a button still held from the toolbar anchors as
    // soon as the cursor reaches the page.
    for (;;) {
        poll_input();
        if (right_button) return false;
        if (!left_button) continue;
        left_held = 1;
        if (!on_page(mouse_x, mouse_y)) continue;
        sel_x = page_x + snap_step * ((mouse_x - page_x) / snap_step);
        sel_y = page_y + snap_step * ((mouse_y - page_y) / snap_step);
        sel_dx = sel_dy = 0;
        cursor_hide();
        break;
    }
    // 2., 3. and 8. are the frame loop's: the frame up, the poll, a new extent redrawn.
    bool confirmed = false;
    frame_loop(
        &sel_dx, &sel_dy,
        [&confirmed] {
            // 4. The anchor press stays latched until released, so confirming needs a new press.
            if (left_button && !left_held) {
                left_held = 1;
                block_frame_hide();
                cursor_show();
                confirmed = true;
                return FRAME_END;
            }
            // 5. Cancelled.
            if (right_button) {
                block_frame_hide();
                cursor_show();
                return FRAME_END;
            }
            // 6. The latch follows the button.
            if (!left_button) left_held = 0;
            return FRAME_FOLLOW;
        },
        [] {
            // 7. The extent from the anchor to the cursor's cell.
            return std::pair{select_extent(mouse_x - page_x, sel_x - page_x), select_extent(mouse_y - page_y, sel_y - page_y)};
        });
    return confirmed;
}

void paste_loop(bool masked) {
    // 1., 2. and 8. are the frame loop's: the frame up, the poll, a new place redrawn.
    frame_loop(
        &sel_x, &sel_y,
        [masked] {
            // 3. Each new press stamps once; holding the button does not repeat.
            if (left_button && !left_held) {
                left_held = 1;
                block_frame_hide();
                stamp(masked);
                return FRAME_REDRAW;
            }
            // 4. Ended without a stamp.
            if (right_button) {
                block_frame_hide();
                return FRAME_END;
            }
            // 5. One last stamp, and the end.
            if (middle_button) {
                block_frame_hide();
                stamp(masked);
                return FRAME_END;
            }
            // 6. Space redraws the frame in place; the position waits for the next poll.
            if (!left_button) left_held = 0;
            if (key_code == KEY_SPACE) {
                block_frame_hide();
                return FRAME_REDRAW;
            }
            return FRAME_FOLLOW;
        },
        [] {
            // 7. The place under the cursor, the copy kept inside the page.
            return std::pair{page_x + paste_position(mouse_x - page_x, sel_dx),
                             page_y + paste_position(mouse_y - page_y, sel_dy)};
        });
}

// `tool`: the command's toolbar row, whose icon shows it active while it runs.
static void block_copy_run(int tool, bool masked) {
    // 1. This also hides the cursor.
    view_frame_hide();
    // 2. The tool's icon shows it active.
    recolor_rect(toolbar_button(tool), UI_TEXT, UI_ACTIVE);
    // 3. The cursor back up for the selection.
    cursor_show();
    // 4. The selection; cancelled, nothing is copied.
    bool confirmed = select_rect();
    if (confirmed) {
        // 5. The copy is taken once: later stamps never change it, even over its source.
        cursor_hide();
        get_block(sel_x, sel_y, sel_dx + 1, sel_dy + 1, clip_block);
        // 6. The copy starts out lying exactly on its source.
        pointer_move(sel_x * 4, sel_y);
        // 7. Stamps until the right or middle button ends it.
        paste_loop(masked);
    }
    // 8. paste_loop ends with the cursor already hidden; hiding it a second time would put the
    // stale pixels under the arrow back over a fresh stamp or the restored frame.
    if (!confirmed) cursor_hide();
    zoom_redraw();
    view_frame_show();
    recolor_rect(toolbar_button(tool), UI_ACTIVE, UI_TEXT);
    cursor_show();
}

void block_copy() { block_copy_run(TOOL_COPY, false); }
void block_copy_masked() { block_copy_run(TOOL_MASKED_COPY, true); }

void block_copy_reset() { sel_x = sel_y = sel_dx = sel_dy = 0; }
static const StartValues block_copy_start_values(block_copy_reset);
