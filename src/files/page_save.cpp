/*
 * Snapshots the page from the screen, encodes it in memory, then writes it out.
 */
#include "files/page_save.h"

#include <vector>

#include "files/page_pixels.h"
#include "files/pcx.h"
#include "palette/palette.h"
#include "platform/safe_write.h"

const char* page_save_pcx(const char* path) {
    // Kept between calls, but page_get refills every byte.
    static uint8_t page[PAGE_SIZE * PAGE_SIZE];
    page_get(page_x, page_y, page);
    std::vector<uint8_t> file = pcx_encode(page, palette);
    return safe_write(path, file.data(), file.size());
}
