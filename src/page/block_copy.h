// Rectangle selection on the page and stamping copies of it, opaque or with colour 0 transparent.
#pragma once
#include <cstdint>

extern int32_t sel_x, sel_y, sel_dx, sel_dy;
// The copy: one Block buffer, reserved by start-up for the whole run and freed at shut-down.
constexpr int CLIP_BLOCK_BYTES = 76804;
extern uint8_t* clip_block;

void block_copy();
void block_copy_masked();
bool select_rect();
void paste_loop(bool masked);
void block_copy_reset();
