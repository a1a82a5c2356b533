// Writing a whole file so that it is never left half-written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

#include "platform/file_stamp.h"

// Why a file could not be written (or read), one word for a line of a dialog, by the system's
// errno: ENOENT of a folder NO FOLDER, of a file NO FILE; EACCES, EPERM DENIED; ENOSPC, EDQUOT
// FULL; EROFS READ-ONLY; ENOTDIR NOT FOLDER; ENAMETOOLONG LONG NAME; anything else ERROR.
inline constexpr char WRITE_NO_FOLDER[] = "NO FOLDER";
inline constexpr char WRITE_NO_FILE[] = "NO FILE";
inline constexpr char WRITE_DENIED[] = "DENIED";
inline constexpr char WRITE_FULL[] = "FULL";
inline constexpr char WRITE_READ_ONLY[] = "READ-ONLY";
inline constexpr char WRITE_NOT_FOLDER[] = "NOT FOLDER";
inline constexpr char WRITE_LONG_NAME[] = "LONG NAME";
inline constexpr char WRITE_ERROR[] = "ERROR";

// The word for `err`, met on `path` (a missing `path` is NO FILE when its folder is there, else
// NO FOLDER; with no path, NO FOLDER, as a write creates its file).
const char* write_reason(int err, const std::string& path = "");

// The last failure of a file operation on this thread: the errno (0 where the system gave none),
// the path it was met on and the word it was given. The command line says the system's text for
// it, a dialog the word. fault_record records one and gives its word.
struct WriteFault {
    int err = 0;
    std::string path;
    const char* word = nullptr;
};
extern thread_local WriteFault last_fault;
const char* fault_record(int err, const std::string& path);
// The system's text ("No such file or directory") when `word` is the last failure's, else `word`.
std::string fault_text(const char* word);

// Writes `size` bytes as the file `path`: into a new file beside it, flushed to the disk, then
// renamed over `path`, so that `path` holds either what it held before or all of the bytes. A file
// that is replaced keeps its permission bits; a symbolic link to a file is followed. nullptr on
// success, and last_written is then the file's stamp as written; otherwise the reason, nothing has
// changed and no temporary file is left.
const char* safe_write(const char* path, const uint8_t* bytes, size_t size);
// The stamp of the file this thread's last safe write (or commit) wrote.
extern thread_local FileStamp last_written;

// A safe write in its two halves, for files that go together: safe_stage writes and flushes the
// temporary (nullptr, or the reason, and then nothing is left), safe_commit renames it over its
// target and flushes the directory's names (with `flush` false it leaves that to a dir_flush
// after the last of a set of renames in one directory), safe_drop removes it unused.
// The stamp is the staged file's, and the target's once committed.
struct StagedWrite {
    std::string temp, target, dir;
    FileStamp stamp{};
};
const char* safe_stage(const char* path, const uint8_t* bytes, size_t size, StagedWrite* staged);
const char* safe_commit(StagedWrite* staged, bool flush = true);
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
// Makes the directory `path` and those above it that are missing, with `mode`; nullptr, or why it
// cannot be there.
const char* dirs_make(const std::string& path, mode_t mode);
// Flushes a directory's names to the disk, where the file system allows it.
void dir_flush(const std::string& dir);
// Removes `path`, a directory with everything in it; false when something stays.
bool tree_remove(const std::string& path);

// Writes an output of the input scripts: a path naming a FIFO or a device (such as /dev/null)
// gets the bytes as a stream, as it cannot be replaced; a FIFO that no one opens for reading
// within a second is refused rather than waited on, and a signal to shut down ends any wait. Any other path is written by safe_write. nullptr on success,
// otherwise the reason.
const char* output_write(const char* path, const uint8_t* bytes, size_t size);
