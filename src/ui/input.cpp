#include "ui/input.h"

int32_t mouse_x = 350, mouse_y = 20;
int32_t pointer_x = 350, pointer_y = 20;
int32_t left_button = 0, right_button = 0, middle_button = 0;
int32_t left_held = 0, right_held = 0;
uint16_t key_code = 0;
int16_t snap_step = 1;
uint8_t magnifier_on = 0;

void input_reset() {
    mouse_x = pointer_x = 350;
    mouse_y = pointer_y = 20;
    left_button = right_button = middle_button = 0;
    left_held = right_held = 0;
    key_code = 0;
    snap_step = 1;
    magnifier_on = 0;
}
