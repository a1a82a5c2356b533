// Writing a whole file so that it is never left half-written.
#pragma once
#include <cstddef>
#include <cstdint>

// Why a write failed; short enough for a line of a dialog.
inline constexpr char WRITE_DENIED[] = "DENIED";   // no permission, or a read-only file system
inline constexpr char WRITE_FULL[] = "FULL";       // no space, or the quota is used up
inline constexpr char WRITE_ERROR[] = "ERROR";     // anything else: a name that is a directory...

// Writes `size` bytes as the file `path`: into a new file beside it, flushed to the disk, then
// renamed over `path`, so that `path` holds either what it held before or all of the bytes. A file
// that is replaced keeps its permission bits; a symbolic link to a file is followed. nullptr on
// success; otherwise the reason, nothing has changed and no temporary file is left.
const char* safe_write(const char* path, const uint8_t* bytes, size_t size);

// Writes an output of the input scripts: a path naming a FIFO or a device (such as /dev/null)
// gets the bytes as a stream, as it cannot be replaced (a FIFO waits for its reader); any other
// path is written by safe_write. nullptr on success, otherwise the reason.
const char* output_write(const char* path, const uint8_t* bytes, size_t size);
