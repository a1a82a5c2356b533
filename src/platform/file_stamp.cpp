/*
 * Fingerprints regular files and compares the results. file_stamp_read opens a path and hands it
 * to file_stamp_fd, which feeds the bytes piece by piece through crc32_of, or stops at size and
 * time for a large file.
 */
#include "platform/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <vector>

uint32_t crc32_of(const uint8_t* bytes, size_t size, uint32_t crc) {
    uLong c = crc;
    // zlib takes at most uInt bytes a call.
    for (size_t at = 0; at < size;) {
        const size_t n = std::min<size_t>(size - at, 1u << 30);
        c = crc32(c, reinterpret_cast<const Bytef*>(bytes + at), static_cast<uInt>(n));
        at += n;
    }
    return static_cast<uint32_t>(c);
}

bool stamp_same(const FileStamp& a, const FileStamp& b) {
    // Sizes match by the time the limit is tested, so a.size picks the rule for both. Large stamps
    // keep crc 0, so comparing it would prove nothing.
    return a.size == b.size && (a.size <= STAMP_CRC_LIMIT ? a.crc == b.crc : a.mtime_ns == b.mtime_ns);
}

bool file_stamp_fd(int fd, FileStamp* stamp) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Filled locally, so a failed read leaves the caller's stamp untouched.
    FileStamp s{};
    s.mtime_ns = stat_mtime_ns(st);
    if (static_cast<uint64_t>(st.st_size) > STAMP_CRC_LIMIT) {
        s.size = static_cast<uint64_t>(st.st_size);
        *stamp = s;
        return true;
    }
    static thread_local std::vector<uint8_t> buffer(1 << 16);
    for (off_t at = 0;;) {
        // pread takes its own offset, so the descriptor's position neither matters nor moves. Size
        // is counted from the bytes read, so it agrees with the CRC.
        ssize_t n = pread(fd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        s.crc = crc32_of(buffer.data(), static_cast<size_t>(n), s.crc);
        s.size += static_cast<uint64_t>(n);
        at += n;
    }
    *stamp = s;
    return true;
}

bool file_stamp_read(const std::string& path, FileStamp* stamp) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, which the regular-file
    // test then rejects.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool read = file_stamp_fd(fd, stamp);
    close(fd);
    return read;
}
