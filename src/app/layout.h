// The screen's composition: every panel in its fixed place, drawn once at start-up.
#pragma once

void screen_layout();
// Every panel as screen_layout draws it, the page cleared, the palette and its RGB panel left alone.
void screen_draw();
void icons_draw();
