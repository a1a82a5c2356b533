#include "platform/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

static const char* reason_of(int err) {
    switch (err) {
        case EACCES: case EPERM: case EROFS: return WRITE_DENIED;
        case ENOSPC: case EDQUOT: return WRITE_FULL;
        default: return WRITE_ERROR;
    }
}

// Writes all the bytes; 0, or the errno of the failure.
static int write_all(int fd, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

const char* safe_write(const char* path, const uint8_t* bytes, size_t size) {
    // 1. The file to replace: a link is followed, so the link stays and names the new file. Only a
    // regular file is replaced, and only one the user may write.
    std::string target = path;
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path, nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return WRITE_ERROR;
    if (exists && access(target.c_str(), W_OK) != 0) return reason_of(errno);
    size_t slash = target.rfind('/');
    if (slash + 1 == target.size()) return WRITE_ERROR;   // "DIR/": no file name
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);

    // 2. A new file beside it, with the permissions a new file gets (or those of the one replaced).
    // The session's worker thread writes while the editor may be saving too.
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        temp = dir + "/.veldine-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return reason_of(errno);
    }
    if (fd < 0) return WRITE_ERROR;
    int err = 0;
    if (exists && fchmod(fd, st.st_mode & 0777) != 0) err = errno;

    // 3. The bytes, flushed to the disk before the file takes the name.
    if (!err) err = write_all(fd, bytes, size);
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        unlink(temp.c_str());
        return reason_of(err);
    }

    // 4. The new name itself to the disk. The file is in place by now, so a directory that cannot
    // be flushed (some file systems refuse) does not make the save a failure.
    int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    return nullptr;
}

const char* output_write(const char* path, const uint8_t* bytes, size_t size) {
    struct stat st;
    if (stat(path, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return safe_write(path, bytes, size);
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return reason_of(errno);
    int err = write_all(fd, bytes, size);
    if (close(fd) != 0 && !err) err = errno;
    return err ? reason_of(err) : nullptr;
}
