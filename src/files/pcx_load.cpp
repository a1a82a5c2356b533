#include "files/pcx_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/page_pixels.h"
#include "files/pcx.h"
#include "palette/palette.h"
#include "platform/display.h"

namespace {

// Picture data is read a piece at a time: first what a page of small pictures takes, then as much
// as the rows still to come took so far, and a little more. A wide picture is read no further
// than its first 256 rows.
constexpr size_t FIRST_PIECE = 64 * 1024;
constexpr size_t PIECE_SLACK = 4 * 1024;
// A buffer grown beyond this for one file is given back after it.
constexpr size_t BUFFER_KEPT = 4 * 1024 * 1024;

// Reads up to n bytes at `at`; the count, or -1 on a read error. Fewer than n when the file
// ends (or shrank since fstat).
long read_at(int fd, uint8_t* to, size_t n, off_t at) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = pread(fd, to + got, n - got, at + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<long>(got);
}

struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) close(fd);
    }
};

// The page rows of the picture data from `from` to `end`, read a piece at a time and only as far
// as the rows take. A read that fails ends the data there, like the end of the file.
void rows_read(int fd, const uint8_t* header, off_t from, off_t end, uint8_t* page) {
    static std::vector<uint8_t> buffer;
    PcxRows rows = pcx_rows_start(header);
    size_t have = 0;   // bytes at the buffer's start not yet decoded
    size_t piece = FIRST_PIECE;
    off_t at = from;
    while (!rows.done) {
        size_t want = std::min(piece, static_cast<size_t>(end - at));
        if (buffer.size() < have + want) buffer.resize(have + want);
        long got = read_at(fd, buffer.data() + have, want, at);
        bool last = got < static_cast<long>(want);
        if (got > 0) {
            at += got;
            have += static_cast<size_t>(got);
        }
        last = last || at >= end;
        size_t used = pcx_rows_decode(&rows, buffer.data(), have, last, page);
        have -= used;
        std::memmove(buffer.data(), buffer.data() + used, have);
        // The rows to come, at the bytes a row took so far; twice the piece while not one row fits.
        size_t per_row = rows.row > 0 ? static_cast<size_t>(at - from) / static_cast<size_t>(rows.row) : 0;
        piece = rows.row > 0 && used > 0 ? static_cast<size_t>(rows.rows - rows.row) * per_row + PIECE_SLACK
                                         : piece * 2;
    }
    if (buffer.size() > BUFFER_KEPT) {
        buffer.clear();
        buffer.shrink_to_fit();
    }
}

}  // namespace

const char* pcx_load(const char* file_name, int16_t x, int16_t y) {
    // 1. Open. O_NONBLOCK keeps a FIFO from waiting for a writer; fstat then turns it (and
    // devices and directories) away before any read.
    FileCloser file{open(file_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st;
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return PCX_CANT_READ;
    const off_t size = st.st_size;

    // 2. The header is checked before anything else is read.
    uint8_t header[PCX_HEADER_BYTES] = {};
    long want = static_cast<long>(std::min<off_t>(size, PCX_HEADER_BYTES));
    if (read_at(file.fd, header, static_cast<size_t>(want), 0) != want) return PCX_CANT_READ;
    if (const char* refused = pcx_header_check(header, static_cast<uint64_t>(size))) return refused;

    // 3. The palette block, the file's last 768 bytes.
    uint8_t block[PCX_PALETTE_BYTES];
    if (read_at(file.fd, block, PCX_PALETTE_BYTES, size - PCX_PALETTE_BYTES) != PCX_PALETTE_BYTES)
        return PCX_CANT_READ;

    // 4. The rows, decoded aside: what is on the screen changes only once the file has been read.
    static uint8_t page[PCX_SIDE * PCX_SIDE];
    off_t data_end = PCX_HEADER_BYTES + std::min<off_t>(size - PCX_HEADER_BYTES, PCX_DATA_LIMIT);
    rows_read(file.fd, header, PCX_HEADER_BYTES, data_end, page);

    // 5. The file's entries 240..255 are skipped so the UI colours stay; all 256 entries go to the
    // display at once, without waiting for the retrace.
    for (int i = 0; i < 240 * 3; i++) palette[i] = block[i] >> 2;
    set_dac(0, 255, palette);
    page_put(x, y, page);
    return nullptr;
}
