// What a file held when the editor last read or wrote it: its size, its modification time and
// the CRC-32 of its bytes, so that a later write can tell whether someone else wrote it since.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Plain data (a Picture holding one stays trivially copyable): value-initialise it.
struct FileStamp {
    uint64_t size;
    int64_t mtime_ns;   // nanoseconds since the epoch
    uint32_t crc;       // CRC-32 (zlib's) of the bytes
    bool operator==(const FileStamp&) const = default;
};

// A stat's modification time as a stamp holds it, in nanoseconds since the epoch.
inline int64_t stat_mtime_ns(const struct stat& st) { return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec; }

// Files up to this size are judged by their CRC-32, which a stamp then holds; a larger one (no page
// picture the editor writes is) by its time, so that its load need not read it whole.
constexpr uint64_t STAMP_CRC_LIMIT = 4u << 20;
// Whether two stamps of a file are of the same bytes: the same size and, by the rule above, CRC or time.
bool stamp_same(const FileStamp& a, const FileStamp& b);

// The CRC-32 of `size` bytes, carried on from `crc` (0 to start).
uint32_t crc32_of(const uint8_t* bytes, size_t size, uint32_t crc = 0);

// The stamp of the regular file open as `fd`, its bytes read whole from the start (up to
// STAMP_CRC_LIMIT); false when it cannot be read.
bool file_stamp_fd(int fd, FileStamp* stamp);
// The same for the regular file `path`; false when there is none, or it cannot be read.
bool file_stamp_read(const std::string& path, FileStamp* stamp);
