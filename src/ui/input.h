// The shared input state every loop reads, and the polls that fill it.
#pragma once
#include <cstdint>
#include <string>

extern int32_t mouse_x, mouse_y;              // where the cursor is drawn
extern int32_t pointer_x, pointer_y;          // where the driver last put the pointer
extern int32_t left_button, right_button, middle_button;
extern int32_t left_held, right_held;         // the press latches
extern uint16_t key_code;                     // the key of this pass, 0 for none
extern std::string key_text;                  // the text it typed (UTF-8), "" for none
extern int16_t snap_step;                     // 1, 8 or 16
extern uint8_t magnifier_on;
// Timer ticks not yet seen by a poll; the tick handler (app/startup.h) counts them.
extern int16_t tick_count;

// Every loop calls one of these once per pass (defined in ui/poll.cpp): besides reading the
// input, a pass handles the global hot keys and keeps the top line (ui/top_line.h).
//   read_input: the retrace wait, the ants' step, the pointer, at most one key, the hot keys.
//   poll_input: read_input, the cursor moved to the pointer, the top line rewritten.
void read_input();
void poll_input();

// Whether the pointer has left the place the cursor is drawn at; the cursor then moves there,
// taken down before and put up after, as `mouse_to_pointer` says.
bool pointer_moved();
void mouse_to_pointer();

void input_reset();
