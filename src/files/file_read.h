// A whole file read into memory, for the loaders that decode from memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr char FILE_CANT_READ[] = "CAN'T READ";   // not a readable regular file
inline constexpr char FILE_TOO_BIG[] = "TOO BIG";        // more than the caller's limit

// The whole of the regular file `path` into *bytes when it holds at most `limit` bytes. nullptr, or
// one of the two reasons above, or where the system refused, its word (platform/safe_write.h:
// NO FILE, DENIED, ...). A FIFO, a device or a directory is refused before any read, so
// nothing waits on a writer.
const char* file_read(const char* path, size_t limit, std::vector<uint8_t>* bytes);

// A file's bytes read as a decoder asks for them, so that one that needs only the start of a
// large file reads no more; or bytes already in memory (`memory` set, no file), read the same way.
// The bytes read from a file are held in one buffer for all readers: one reader at a time, on the
// program's thread.
struct FileBytes {
    const uint8_t* memory = nullptr;
    int fd = -1;
    uint64_t size = 0;
    FileBytes() = default;
    FileBytes(const uint8_t* bytes, size_t n) : memory(bytes), size(n) {}
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();
};
// Opens the regular file `path` for reading; nullptr, or FILE_CANT_READ, or the system's word.
const char* file_bytes_open(const char* path, FileBytes* file);
// Bytes [at, at + n) of the file, no further than its end: a pointer to them, good until the next
// call, and their count in *got, which is less than asked only at the file's end or where a read
// failed (the file then ends there for its reader).
const uint8_t* file_bytes_at(FileBytes* file, uint64_t at, size_t n, size_t* got);
