/*
 * Holds the shared input state, keeping the drawn cursor's place apart from the pointer's.
 */
#include "platform/start_values.h"
#include "ui/input.h"

int32_t mouse_x, mouse_y;
int32_t pointer_x, pointer_y;
int32_t left_button, right_button, middle_button;
int32_t left_held, right_held;
uint16_t key_code;
std::string key_text;
int16_t snap_step;
uint8_t magnifier_on;
int16_t tick_count;

bool pointer_moved() { return pointer_x != mouse_x || pointer_y != mouse_y; }

// Call with the cursor hidden: arrow_erase restores the saved pixels at mouse_x, mouse_y, so
// changing these first would misplace them.
void mouse_to_pointer() {
    mouse_x = pointer_x;
    mouse_y = pointer_y;
}

void input_reset() {
    mouse_x = pointer_x = 350;
    mouse_y = pointer_y = 20;
    left_button = right_button = middle_button = 0;
    left_held = right_held = 0;
    key_code = 0;
    key_text.clear();
    snap_step = 1;
    magnifier_on = 0;
    tick_count = 0;
}
static const StartValues input_start_values(input_reset);
