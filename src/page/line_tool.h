// The line tool: its segments follow the cursor as the band (ui/overlays.h) until a press commits
// them.
#pragma once
#include <cstdint>

#include "ui/overlays.h"

extern int16_t line_x, line_y;
extern uint8_t line_in_zoom;
extern int16_t line_start_x, line_start_y, line_end_x, line_end_y, line_last_x, line_last_y;

void line_tool();
void line_click();
void line_motion();
void line_segment();
void line_tool_reset();
