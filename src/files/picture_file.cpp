#include "files/picture_file.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdint>

#include "files/page_save.h"
#include "files/pcx_load.h"
#include "files/png_picture.h"
#include "ui/geometry.h"

int picture_format(const std::string& name) {
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".PNG") == 0 ? FORMAT_PNG : FORMAT_PCX;
}

// Whether the picture's header gives it more columns or rows than the page, so that its load
// kept only the top-left 256x256. PCX: Xmax - Xmin + 1 columns and Ymax + 1 rows, as the loader
// counts them; PNG: the IHDR's width and height.
static bool larger_than_page(const char* path, int format) {
    uint8_t h[24] = {};
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t got = pread(fd, h, sizeof h, 0);
    close(fd);
    if (got != static_cast<ssize_t>(sizeof h)) return false;
    long width, height;
    if (format == FORMAT_PNG) {
        auto be32 = [&h](int at) { return long{h[at]} << 24 | long{h[at + 1]} << 16 | long{h[at + 2]} << 8 | h[at + 3]; };
        width = be32(16);
        height = be32(20);
    } else {
        auto le16 = [&h](int at) { return long{static_cast<int16_t>(h[at] | h[at + 1] << 8)}; };
        width = le16(8) - le16(4) + 1;
        height = le16(10) + 1;
    }
    return width > PAGE_SIZE || height > PAGE_SIZE;
}

const char* picture_load(const char* path, int* reduced, bool* whole) {
    int format = picture_format(path);
    *reduced = 0;
    const char* refused = format == FORMAT_PNG ? page_load_png(path, reduced) : pcx_load(path, page_x, page_y);
    if (!refused) *whole = *reduced == 0 && !larger_than_page(path, format);
    return refused;
}

const char* picture_save(const char* path) {
    return picture_format(path) == FORMAT_PNG ? page_save_png(path) : page_save_pcx(path);
}
