// Ctrl+N in the main loop: a new page.
#pragma once

// Every page pixel 0, the start-up colours and no file (NONAME.PCX), on the screen at once. The
// main loop's step after the key makes it one undo step.
void page_new();
