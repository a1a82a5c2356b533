#include "files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

// O_NONBLOCK keeps a FIFO from waiting for a writer; fstat then turns it (and devices and
// directories) away before any read.
const char* file_read(const char* path, size_t limit, std::vector<uint8_t>* bytes) {
    bytes->clear();
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FILE_CANT_READ;
    struct stat st;
    const char* failure = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) failure = FILE_CANT_READ;
    else if (static_cast<unsigned long long>(st.st_size) > limit) failure = FILE_TOO_BIG;
    size_t got = 0;
    if (!failure) bytes->resize(static_cast<size_t>(st.st_size));
    while (!failure && got < bytes->size()) {
        ssize_t r = read(fd, bytes->data() + got, bytes->size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) failure = FILE_CANT_READ;
        if (r <= 0) break;   // the file shrank since fstat: what is there is all there is
        got += static_cast<size_t>(r);
    }
    // Only ever shorter: erase has no growing path for GCC 12 to warn falsely about.
    bytes->erase(bytes->begin() + static_cast<std::ptrdiff_t>(got), bytes->end());
    close(fd);
    return failure;
}
