// The one way a picture becomes the page, whoever loads it: Alt+L, Ctrl+O, the start-up, a map's
// tiles and the session.
#pragma once

struct PageFile;
struct Picture;

// Puts the picture's pixels on the page and its entries 0..239 into the user colours (to the
// display at once, without waiting for the retrace); `file` becomes the page's file, and what the
// picture's file held when it was read what the editor knows of it (doc/file_stamps.h); the state
// as of the end of the step under way (the load, which the caller's loop ends) is what the files
// hold; the top line shows the name, or for two seconds "N REDUCED" where N colours did not keep
// their exact entry; the RGB panel shows the new colours, and with `zoom` the zoom window the new
// pixels (not while the map screen holds its place: the map's caller redraws the map). The
// caller takes the cursor and the view frame off the page first and puts them back afterwards.
void page_load(const Picture& picture, const PageFile& file, bool zoom);
