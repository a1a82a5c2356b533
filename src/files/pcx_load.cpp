#include "files/pcx_load.h"

#include <algorithm>

#include "files/pcx.h"
#include "files/picture.h"
#include "platform/dac.h"
#include "platform/image.h"

const char* pcx_load(FileBytes* file, int kinds, Image* image, Picture* about) {
    static Picture page;   // the page's kind, decoded as it is
    const char* refused = pcx_picture_read(file, &page);
    if (refused) {
        if (kinds == PICTURES_PLAIN || refused == PCX_CANT_READ) return refused;
        return pcx_image_read(file, image, about);
    }
    image->full_width = page.width;
    image->full_height = page.height;
    image->width = std::clamp(page.width, 0, PCX_SIDE);
    image->height = std::clamp(page.height, 0, PCX_SIDE);
    image->indexed = true;
    image->transparent = false;
    image->pixels.clear();
    for (int y = 0; y < image->height; y++)
        image->pixels.insert(image->pixels.end(), page.pixels + y * PCX_SIDE, page.pixels + y * PCX_SIDE + image->width);
    // The entries at 6 bits, widened as the window shows them: the reduction reads them back at 6.
    image->palette.clear();
    for (uint8_t c : page.colors) image->palette.push_back(component_8bit(c));
    about->width = page.width;
    about->height = page.height;
    about->indexed = true;
    about->cut = page.cut;
    about->transparent = false;
    about->colors_kept = page.colors_kept;
    return nullptr;
}
