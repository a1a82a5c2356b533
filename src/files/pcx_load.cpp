#include "files/pcx_load.h"

#include <algorithm>
#include <cstring>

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
    // Sized once: a picture's rows are its first columns of the page's.
    image->pixels.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
    for (int y = 0; y < image->height && image->width > 0; y++)
        std::memcpy(image->pixels.data() + static_cast<size_t>(y) * image->width, page.pixels + y * PCX_SIDE,
                    static_cast<size_t>(image->width));
    // The entries at 6 bits, widened as the window shows them: the reduction reads them back at 6.
    image->palette.resize(sizeof page.colors);
    for (size_t i = 0; i < sizeof page.colors; i++) image->palette[i] = component_8bit(page.colors[i]);
    about->width = page.width;
    about->height = page.height;
    about->indexed = true;
    about->cut = page.cut;
    about->transparent = false;
    about->colors_kept = page.colors_kept;
    return nullptr;
}
