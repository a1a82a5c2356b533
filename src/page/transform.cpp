#include "page/transform.h"

uint8_t transform_buffer[64 * 64];

void scroll_up() {}
void scroll_down() {}
void scroll_left() {}
void scroll_right() {}
void mirror_x() {}
void mirror_y() {}
void rotate_left() {}
void rotate_right() {}
void transform_commit() {}
