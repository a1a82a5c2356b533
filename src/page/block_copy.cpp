#include "page/block_copy.h"

int32_t sel_x = 0, sel_y = 0, sel_dx = 0, sel_dy = 0;

void block_copy() {}
void block_copy_masked() {}
bool select_rect() { return false; }
void paste_loop(bool) {}
void block_copy_reset() { sel_x = sel_y = sel_dx = sel_dy = 0; }
