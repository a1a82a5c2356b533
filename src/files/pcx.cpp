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

// The most picture data a file can need: 256 rows of up to 32767 pixels, each pixel coded as a
// one-pixel run of two bytes. Only a file padded with count-0 runs holds more; its excess is
// treated as data that ends early, so no file makes the loader read or work long.
static constexpr size_t PCX_DATA_LIMIT = 256u * 2u * 32767u;

struct PcxFile {
    int fd;
    off_t size;
    uint8_t header[PCX_HEADER_BYTES];
    uint8_t palette_block[PCX_PALETTE_BYTES];
    std::vector<uint8_t> data;   // the bytes after the header, to the end or the limit
};

static bool read_at(int fd, uint8_t* to, size_t n, off_t at, size_t* got) {
    *got = 0;
    while (*got < n) {
        ssize_t r = pread(fd, to + *got, n - *got, at + (off_t)*got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) break;   // the file shrank since fstat: keep what was there
        *got += (size_t)r;
    }
    return true;
}

// Opens the file and reads its header and palette block, or false (with nothing left open) when
// it is not a regular file holding at least those. O_NONBLOCK keeps a FIFO from waiting for a
// writer; fstat then turns it (and devices) away before any read.
static bool pcx_file_open(const char* path, PcxFile* file) {
    file->fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file->fd < 0) return false;
    struct stat st;
    bool ok = fstat(file->fd, &st) == 0 && S_ISREG(st.st_mode) &&
              st.st_size >= (off_t)(PCX_HEADER_BYTES + PCX_PALETTE_BYTES);
    file->size = ok ? st.st_size : 0;
    size_t got = 0;
    ok = ok && read_at(file->fd, file->header, PCX_HEADER_BYTES, 0, &got) && got == PCX_HEADER_BYTES;
    ok = ok && read_at(file->fd, file->palette_block, PCX_PALETTE_BYTES, file->size - PCX_PALETTE_BYTES, &got) &&
         got == PCX_PALETTE_BYTES;
    if (!ok) close(file->fd);
    return ok;
}

// The picture data, read once into memory; a read that fails keeps what came before it.
static void pcx_file_data(PcxFile* file) {
    file->data.resize(std::min((size_t)(file->size - PCX_HEADER_BYTES), PCX_DATA_LIMIT));
    size_t got = 0;
    read_at(file->fd, file->data.data(), file->data.size(), PCX_HEADER_BYTES, &got);
    file->data.resize(got);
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
    // 1. Open; the header and the palette block are read at once.
    PcxFile file;
    if (!pcx_file_open(file_name, &file)) return;

    // 2. Header check. Nothing has changed yet, and no picture data has been read.
    static const uint8_t expected[4] = {0x0A, 5, 1, 8};
    if (std::memcmp(file.header, expected, 4) != 0) {
        close(file.fd);
        return;
    }

    // 3. The last 768 bytes; the file's entries 240..255 are skipped so the UI colours stay.
    for (int i = 0; i < 240 * 3; i++) palette[i] = file.palette_block[i] >> 2;

    // 4. No retrace wait.
    set_dac(0, 255, palette);

    // 5. Rows and line length are signed 16-bit in the header; computed in int so that Ymax 32767
    // does not wrap to a negative count.
    int rows = std::min(read_le16(file.header + 10) + 1, 256);
    int bytes_per_line = read_le16(file.header + 66);
    int width = std::min(bytes_per_line, 256);

    // 6.
    set_color(0);
    fill_rect(x, y, static_cast<int16_t>(x + 255), static_cast<int16_t>(y + 255));

    // 7. The data is read once into memory. Decoding stops where it ends; the pixels not reached
    // keep the colour 0 of step 6. Every pass of the inner loop consumes a byte, so the work is
    // bounded by the data read, whatever the header claims.
    pcx_file_data(&file);
    const uint8_t* data = file.data.data();
    size_t end = file.data.size();
    size_t pos = 0;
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
            // A single pixel is stored directly: the run loop would become a memset call.
            if (n == 1) {
                if (c < width) line[c] = value;
            } else {
                for (int k = c; k < std::min(c + n, width); k++) line[k] = value;
            }
            c += n;
        } while (c < bytes_per_line);
        if (width > 0) line_put(x, y + row, line, width);
    }
    // 8.
    close(file.fd);
}
