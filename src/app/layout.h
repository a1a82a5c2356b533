// The screen's composition: every panel in its fixed place, drawn once at start-up.
#pragma once

void screen_layout();
void icons_draw();
