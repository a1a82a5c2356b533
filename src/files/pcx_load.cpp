/*
 * Decodes into a Picture before touching the display, so a refused file leaves screen and palette
 * unchanged.
 */
#include "files/pcx_load.h"

#include "files/picture.h"
#include "files/picture_file.h"

const char* pcx_load(const char* file_name, int16_t x, int16_t y) {
    static Picture picture;
    if (const char* refused = picture_read(file_name, PICTURES_PCX, &picture)) return refused;
    picture_put(picture, x, y);
    return nullptr;
}
