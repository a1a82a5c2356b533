// Writing a whole file so that it is never left half-written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Why a write failed; short enough for a line of a dialog.
inline constexpr char WRITE_DENIED[] = "DENIED";   // no permission, or a read-only file system
inline constexpr char WRITE_FULL[] = "FULL";       // no space, or the quota is used up
inline constexpr char WRITE_ERROR[] = "ERROR";     // anything else: a name that is a directory...

// The reason for the errno of a failed write.
const char* write_reason(int err);

// Writes `size` bytes as the file `path`: into a new file beside it, flushed to the disk, then
// renamed over `path`, so that `path` holds either what it held before or all of the bytes. A file
// that is replaced keeps its permission bits; a symbolic link to a file is followed. nullptr on
// success; otherwise the reason, nothing has changed and no temporary file is left.
const char* safe_write(const char* path, const uint8_t* bytes, size_t size);

// A safe write in its two halves, for files that go together: safe_stage writes and flushes the
// temporary (nullptr, or the reason, and then nothing is left), safe_commit renames it over its
// target, safe_drop removes it unused.
struct StagedWrite {
    std::string temp, target, dir;
};
const char* safe_stage(const char* path, const uint8_t* bytes, size_t size, StagedWrite* staged);
const char* safe_commit(StagedWrite* staged);
void safe_drop(StagedWrite* staged);

// Temporaries are named ".veldine-PID-N.tmp" after the process writing them. The name of a new one
// in `dir`; and the removal from `dir` of those (files, or directories with their files) whose
// process no longer runs, left by a crash.
std::string temp_name(const std::string& dir);
void temporaries_sweep(const std::string& dir);

// Creates the new file `path` (never through a symbolic link, never over a file) holding the
// bytes, flushed to the disk: for the inside of a directory no one else writes in. nullptr, or the
// reason, and then the file may be there in part.
const char* file_create(const std::string& path, const uint8_t* bytes, size_t size);
// Flushes a directory's names to the disk, where the file system allows it.
void dir_flush(const std::string& dir);
// Removes `path`, a directory with everything in it; false when something stays.
bool tree_remove(const std::string& path);

// Writes an output of the input scripts: a path naming a FIFO or a device (such as /dev/null)
// gets the bytes as a stream, as it cannot be replaced; a FIFO that no one opens for reading
// within a second is refused rather than waited on, and a signal to shut down ends any wait. Any other path is written by safe_write. nullptr on success,
// otherwise the reason.
const char* output_write(const char* path, const uint8_t* bytes, size_t size);
