#include "files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/safe_write.h"

// O_NONBLOCK keeps a FIFO from waiting for a writer; fstat then turns it (and devices and
// directories) away before any read.
const char* file_read(const char* path, size_t limit, std::vector<uint8_t>* bytes) {
    bytes->clear();
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fault_record(errno, path);
    struct stat st;
    const char* failure = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) failure = FILE_CANT_READ;
    else if (static_cast<unsigned long long>(st.st_size) > limit) failure = FILE_TOO_BIG;
    size_t got = 0;
    if (!failure) bytes->resize(static_cast<size_t>(st.st_size));
    while (!failure && got < bytes->size()) {
        ssize_t r = read(fd, bytes->data() + got, bytes->size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) failure = fault_record(errno, path);
        if (r <= 0) break;   // the file shrank since fstat: what is there is all there is
        got += static_cast<size_t>(r);
    }
    // Only ever shorter: erase has no growing path for GCC 12 to warn falsely about.
    bytes->erase(bytes->begin() + static_cast<std::ptrdiff_t>(got), bytes->end());
    close(fd);
    return failure;
}

namespace {

std::vector<uint8_t> read_buffer;
// A buffer grown beyond this for one file is given back after it.
constexpr size_t BUFFER_KEPT = 4 * 1024 * 1024;

}  // namespace

FileBytes::~FileBytes() {
    if (fd < 0) return;
    close(fd);
    if (read_buffer.size() > BUFFER_KEPT) {
        read_buffer.clear();
        read_buffer.shrink_to_fit();
    }
}

const char* file_bytes_open(const char* path, FileBytes* file) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fault_record(errno, path);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return FILE_CANT_READ;
    }
    file->fd = fd;
    file->size = static_cast<uint64_t>(st.st_size);
    return nullptr;
}

const uint8_t* file_bytes_at(FileBytes* file, uint64_t at, size_t n, size_t* got) {
    *got = at >= file->size ? 0 : static_cast<size_t>(std::min<uint64_t>(n, file->size - at));
    if (file->memory) return file->memory + std::min(at, file->size);
    if (read_buffer.size() < *got) read_buffer.resize(*got);
    size_t have = 0;
    while (have < *got) {
        ssize_t r = pread(file->fd, read_buffer.data() + have, *got - have, static_cast<off_t>(at + have));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;   // an error, or the file shrank since it was opened
        have += static_cast<size_t>(r);
    }
    if (have < *got) file->size = at + have;
    *got = have;
    return read_buffer.data();
}
