#include "files/png_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "files/color_reduce.h"
#include "files/page_pixels.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/png.h"
#include "ui/geometry.h"

namespace {

// The largest file read whole: far more than any picture within the decoder's limits needs
// unless it is padded or stored without compression.
constexpr off_t FILE_LIMIT = 64 << 20;

// The whole of a regular file of at most FILE_LIMIT bytes. O_NONBLOCK keeps a FIFO from waiting
// for a writer; fstat then turns it (and devices and directories) away before any read.
const char* file_read(const char* path, std::vector<uint8_t>* bytes) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return PNG_CANT_READ;
    struct stat st;
    const char* failure = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) failure = PNG_CANT_READ;
    else if (st.st_size > FILE_LIMIT) failure = PNG_TOO_BIG;
    size_t got = 0;
    if (!failure) bytes->resize(static_cast<size_t>(st.st_size));
    while (!failure && got < bytes->size()) {
        ssize_t r = read(fd, bytes->data() + got, bytes->size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) failure = PNG_CANT_READ;
        if (r <= 0) break;   // the file shrank since fstat: what is there is all there is
        got += static_cast<size_t>(r);
    }
    bytes->resize(got);
    close(fd);
    return failure;
}

}  // namespace

const char* page_load_png(const char* path, int* reduced) {
    std::vector<uint8_t> file;
    if (const char* failure = file_read(path, &file)) return failure;
    PngImage image;
    if (const char* failure = png_decode(file.data(), file.size(), PAGE_SIZE, PAGE_SIZE, &image)) return failure;
    auto page = std::make_unique<PagePicture>();
    picture_reduce(image, page.get());

    std::memcpy(palette, page->colors, sizeof page->colors);
    set_dac(0, 255, palette);
    page_put(page_x, page_y, page->pixels);
    *reduced = page->reduced;
    return nullptr;
}
