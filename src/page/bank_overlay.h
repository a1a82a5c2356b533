// The live bank overlay (F7) over the page's cells as the bank rule judges them (ui/cell_banks.h).
// While it is on, every bad cell of the page (cell_banks.h) shows its 28 border pixels in UI
// colour 245, the zoom window marks the pixels that offend as the bank check's markers do, and
// the top line counts the bad cells. None of it is drawn into the surface, which every tool
// reads: it is composed over a copy of the surface when a frame is shown (frame_layer).
#pragma once
#include <cstdint>

#include "ui/cell_banks.h"   // the cells' analysis, and whether the overlay is on

// F7: the overlay on and off.
void bank_overlay_toggle();
// The frame to show: the surface itself when there is nothing to mark, else a copy of it with
// the borders and the markers over it. They are drawn only where the surface shows the page
// itself: the cursor, the frames and the band stay on top.
const uint8_t* bank_overlay_frame();
// Installs bank_overlay_frame as the frame layer while there may be something to mark.
void bank_layer_follow();
void bank_overlay_reset();
