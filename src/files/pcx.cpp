#include "files/pcx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "app/layout.h"
#include "palette/palette.h"
#include "platform/display.h"

// The whole file in memory, or false when it is not a regular file that can be read. O_NONBLOCK
// keeps a FIFO from waiting for a writer; fstat then turns it (and devices) away before any read.
static bool file_read_whole(const char* path, std::vector<uint8_t>* bytes) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes->size()) {
        ssize_t n = read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;   // the file shrank since fstat: keep what was there
        got += static_cast<size_t>(n);
    }
    close(fd);
    bytes->resize(got);
    return true;
}

static int16_t read_le16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// Copies one decoded line to screen row y from x on. Like put_pixel, a surface element outside the
// buffer is dropped, so any (x, y) is safe.
static void line_put(int x, int y, const uint8_t* line, int n) {
    long first = static_cast<long>(y) * SURFACE_W + x;
    long last = first + n;   // one past
    long lo = std::max(first, 0L);
    long hi = std::min(last, static_cast<long>(SURFACE_W) * SURFACE_H);
    if (lo < hi) std::memcpy(surface + lo, line + (lo - first), static_cast<size_t>(hi - lo));
}

void pcx_load(const char* file_name, int16_t x, int16_t y) {
    // 1. Open. The file is read once; everything below works on the bytes in memory.
    std::vector<uint8_t> file;
    if (!file_read_whole(file_name, &file)) return;

    // 2. Header check, and the file must hold the header and the palette block, before anything
    // changes.
    static const uint8_t expected[4] = {0x0A, 5, 1, 8};
    if (file.size() < static_cast<size_t>(PCX_HEADER_BYTES + PCX_PALETTE_BYTES)) return;
    if (std::memcmp(file.data(), expected, 4) != 0) return;

    // 3. The last 768 bytes; the file's entries 240..255 are skipped so the UI colours stay.
    const uint8_t* file_palette = file.data() + file.size() - PCX_PALETTE_BYTES;
    for (int i = 0; i < 240 * 3; i++) palette[i] = file_palette[i] >> 2;

    // 4. No retrace wait.
    set_dac(0, 255, palette);

    // 5. Rows and line length are signed 16-bit in the header; computed in int so that Ymax 32767
    // does not wrap to a negative count.
    int rows = std::min(read_le16(file.data() + 10) + 1, 256);
    int bytes_per_line = read_le16(file.data() + 66);
    int width = std::min(bytes_per_line, 256);

    // 6.
    set_color(0);
    fill_rect(x, y, static_cast<int16_t>(x + 255), static_cast<int16_t>(y + 255));

    // 7. Decoding stops where the data ends; the pixels not reached keep the colour 0 of step 6.
    // Every pass of the inner loop consumes a byte, so the work is bounded by the file's length
    // whatever the header claims.
    const uint8_t* data = file.data();
    size_t end = file.size();
    size_t pos = PCX_HEADER_BYTES;
    uint8_t line[256];
    for (int row = 0; row < rows && pos < end; row++) {
        std::memset(line, 0, sizeof line);
        int c = 0;
        do {
            if (pos >= end) break;
            uint8_t value = data[pos++];
            int n = 1;
            if ((value & 0xC0) == 0xC0) {
                if (pos >= end) break;   // a run byte without its value byte
                n = value & 0x3F;
                value = data[pos++];
            }
            for (int k = c; k < std::min(c + n, width); k++) line[k] = value;
            c += n;
        } while (c < bytes_per_line);
        if (width > 0) line_put(x, y + row, line, width);
    }
    // 8. The file was closed when it had been read.
}
