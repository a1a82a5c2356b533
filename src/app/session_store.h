// How a session lies on the disk, whatever it holds (app/session.cpp says what). A session
// directory holds
//
//     lock                the lock a running editor holds on it (flock; the kernel lets go when it dies)
//     generation-N/       one whole session: its pack, a manifest naming each of its files with its
//                         size and CRC-32, an empty line, then the files' bytes one after the other;
//                         written as a temporary directory, the pack and the directory flushed, then
//                         renamed to its number and `dir` flushed (three flushes), so it is there
//                         whole or not at all. A generation of an earlier version holds the
//                         manifest and each file beside it, and is read as well
//     generation-M/       the one before it (M < N); older ones are removed
//     previous/           the session a fresh run replaced, laid out the same way
//     2/, 3/, ...         (in the default directory) the sessions of further window editors
//
// Temporaries are named after the process writing them (platform/safe_write.h) and removed once
// that process has ended.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One file of a session: its name within the generation (letters, digits, '.', '-', '_') and its bytes.
struct SessionFile {
    std::string name, bytes;
};
using SessionFiles = std::vector<SessionFile>;

// Takes the lock of `dir`, making the directory (and those above it) where it is missing:
// LOCK_HELD when another running editor holds it, LOCK_NONE when no lock can be had there (a
// directory that cannot be made, a read-only one), else the lock's descriptor, held until
// store_unlock.
constexpr int LOCK_HELD = -2, LOCK_NONE = -1;
int store_lock(const std::string& dir);
void store_unlock(int lock);

// Writes `files` as the next generation of `dir` and keeps only it and the one before. nullptr,
// or the reason (safe_write.h's), and then the generations there are as they were. `dir` is made
// where it is missing; ended processes' temporaries in it are removed first.
const char* generation_write(const std::string& dir, const SessionFiles& files);

// The generations of `dir` by number, the newest first.
std::vector<long> generations_of(const std::string& dir);
// Reads generation `number` of `dir` whole: "" when its manifest and every file it names agree
// (size and checksum), with the files in *files and the time it was written (nanoseconds since
// 1970) in *written; otherwise what is wrong ("manifest", "page.png: checksum").
std::string generation_read(const std::string& dir, long number, SessionFiles* files, int64_t* written);
// A session kept before there were generations: page.png, map.tmx and session.txt in `dir`
// itself. Read as the oldest generation there is (number 0), and removed once a generation is
// written in its place.
bool flat_session_read(const std::string& dir, SessionFiles* files);
// The newest generation of `dir` that reads whole, else a flat session: false when there is none.
bool generation_newest(const std::string& dir, SessionFiles* files, long* number, int64_t* written);

// The numbered session directories inside `dir` (2, 3, ...), by number.
std::vector<long> numbered_dirs(const std::string& dir);

// The removal from `dir` and its previous/ of the temporaries of processes that have ended.
void store_sweep(const std::string& dir);

// `dir/name` as a real directory of the session's own: made where it is missing, and put in the
// place of a symbolic link or file of that name, which is never followed. nullptr, or the reason.
const char* own_dir(const std::string& dir, const std::string& name);
