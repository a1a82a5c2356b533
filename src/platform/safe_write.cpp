#include "platform/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file_stamp.h"
#include "platform/frame.h"

thread_local WriteFault last_fault;
thread_local FileStamp last_written;

const char* write_reason(int err, const std::string& path) {
    struct stat st;
    switch (err) {
        case ENOENT: {
            const size_t slash = path.rfind('/');
            const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
            return !path.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? WRITE_NO_FILE : WRITE_NO_FOLDER;
        }
        case EACCES: case EPERM: return WRITE_DENIED;
        case ENOSPC: case EDQUOT: return WRITE_FULL;
        case EROFS: return WRITE_READ_ONLY;
        case ENOTDIR: return WRITE_NOT_FOLDER;
        case ENAMETOOLONG: return WRITE_LONG_NAME;
        default: return WRITE_ERROR;
    }
}

const char* fault_record(int err, const std::string& path) {
    last_fault = {err, path, write_reason(err, path)};
    return last_fault.word;
}

std::string fault_text(const char* word) {
    return last_fault.err && word == last_fault.word ? std::strerror(last_fault.err) : word;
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

// How long an output to a FIFO waits for its reader to open it.
static constexpr int READER_WAIT_MS = 1000;

static constexpr char TEMP_PREFIX[] = ".veldine-";
static constexpr char TEMP_SUFFIX[] = ".tmp";

std::string temp_name(const std::string& dir) {
    // The session's worker thread writes while the editor may be saving too.
    static std::atomic<unsigned> serial{0};
    return dir + "/" + TEMP_PREFIX + std::to_string(getpid()) + "-" + std::to_string(serial++) + TEMP_SUFFIX;
}

// The process id in a temporary's name, or 0 when `name` is not one of ours.
static pid_t temp_owner(const char* name) {
    const size_t prefix = sizeof TEMP_PREFIX - 1, suffix = sizeof TEMP_SUFFIX - 1, n = std::strlen(name);
    if (n <= prefix + suffix || std::strncmp(name, TEMP_PREFIX, prefix) != 0 ||
        std::strcmp(name + n - suffix, TEMP_SUFFIX) != 0)
        return 0;
    long pid = 0;
    size_t i = prefix;
    for (; i < n - suffix && name[i] >= '0' && name[i] <= '9' && pid < (1L << 30); i++) pid = pid * 10 + (name[i] - '0');
    if (i == prefix || name[i] != '-' || i + 1 == n - suffix) return 0;
    for (i++; i < n - suffix; i++)
        if (name[i] < '0' || name[i] > '9') return 0;
    return static_cast<pid_t>(pid);
}

void temporaries_sweep(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        pid_t owner = temp_owner(e->d_name);
        // A process that runs (or that this one may not signal, which runs too) may still be writing.
        if (owner <= 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
        tree_remove(dir + "/" + e->d_name);
    }
    closedir(d);
}

bool tree_remove(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

const char* dirs_make(const std::string& path, mode_t mode) {
    for (size_t i = 1; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '/') continue;
        if (mkdir(path.substr(0, i).c_str(), mode) != 0 && errno != EEXIST) return fault_record(errno, path.substr(0, i));
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return fault_record(errno, path);
    return S_ISDIR(st.st_mode) ? nullptr : fault_record(ENOTDIR, path);
}

void dir_flush(const std::string& dir) {
    int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
}

// Writes the bytes to the open file `fd` and flushes them, then closes it; 0 or the errno. The
// stamp, where asked for, is the file's as written: a rename keeps its time.
static int fill_and_close(int fd, const uint8_t* bytes, size_t size, FileStamp* stamp = nullptr) {
    int err = write_all(fd, bytes, size);
    if (!err && fsync(fd) != 0) err = errno;
    struct stat st;
    if (!err && stamp && fstat(fd, &st) == 0)
        *stamp = {size, stat_mtime_ns(st), crc32_of(bytes, size)};
    if (close(fd) != 0 && !err) err = errno;
    return err;
}

const char* file_create(const std::string& path, const uint8_t* bytes, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return fault_record(errno, path);
    int err = fill_and_close(fd, bytes, size);
    return err ? fault_record(err, path) : nullptr;
}

const char* safe_stage(const char* path, const uint8_t* bytes, size_t size, StagedWrite* staged) {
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
    if (exists && !S_ISREG(st.st_mode)) return fault_record(S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP, target);
    if (exists && access(target.c_str(), W_OK) != 0) return fault_record(errno, target);
    size_t slash = target.rfind('/');
    if (slash + 1 == target.size()) return fault_record(EISDIR, target);   // "DIR/": no file name
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    temporaries_sweep(dir);

    // 2. A new file beside it, with the permissions a new file gets (or those of the one replaced).
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        temp = temp_name(dir);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fault_record(errno, target);
    }
    if (fd < 0) return fault_record(EEXIST, target);
    int err = 0;
    if (exists && fchmod(fd, st.st_mode & 0777) != 0) err = errno;

    // 3. The bytes, flushed to the disk before the file may take the name.
    FileStamp stamp{};
    if (!err) {
        err = fill_and_close(fd, bytes, size, &stamp);
    } else {
        close(fd);
    }
    if (err) {
        unlink(temp.c_str());
        return fault_record(err, target);
    }
    *staged = {temp, target, dir, stamp};
    return nullptr;
}

const char* safe_commit(StagedWrite* staged, bool flush) {
    if (rename(staged->temp.c_str(), staged->target.c_str()) != 0) {
        int err = errno;
        safe_drop(staged);
        return fault_record(err, staged->target);
    }
    // 4. The new name itself to the disk. The file is in place by now, so a directory that cannot
    // be flushed (some file systems refuse) does not make the save a failure.
    if (flush) dir_flush(staged->dir);
    staged->temp.clear();
    last_written = staged->stamp;
    return nullptr;
}

void safe_drop(StagedWrite* staged) {
    if (!staged->temp.empty()) unlink(staged->temp.c_str());
    staged->temp.clear();
}

const char* safe_write(const char* path, const uint8_t* bytes, size_t size) {
    StagedWrite staged;
    if (const char* why = safe_stage(path, bytes, size, &staged)) return why;
    return safe_commit(&staged);
}

// Writes all the bytes to a stream opened without blocking, waiting for room as long as no signal
// asks for shut-down; 0, or the errno of the failure.
static int stream_all(int fd, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (shutdown_signalled()) return EINTR;
            pollfd room = {fd, POLLOUT, 0};
            poll(&room, 1, 20);
            continue;
        }
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

const char* output_write(const char* path, const uint8_t* bytes, size_t size) {
    struct stat st;
    if (stat(path, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return safe_write(path, bytes, size);
    // Opened without waiting: a FIFO that no one has open for reading refuses (ENXIO). A reader
    // about to open it gets a second to do so; a signal to shut down ends the wait at once.
    int fd = -1;
    for (int waited_ms = 0; fd < 0; waited_ms++) {
        fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) break;
        if (errno != ENXIO || waited_ms >= READER_WAIT_MS || shutdown_signalled()) return fault_record(errno, path);
        usleep(1000);
    }
    int err = stream_all(fd, bytes, size);
    if (close(fd) != 0 && !err) err = errno;
    return err ? fault_record(err, path) : nullptr;
}
