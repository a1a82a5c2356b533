// A whole file read into memory, for the loaders that decode from memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr char FILE_CANT_READ[] = "CAN'T READ";   // not a readable regular file
inline constexpr char FILE_TOO_BIG[] = "TOO BIG";        // more than the caller's limit

// The whole of the regular file `path` into *bytes when it holds at most `limit` bytes. nullptr, or
// one of the two reasons above. A FIFO, a device or a directory is refused before any read, so
// nothing waits on a writer.
const char* file_read(const char* path, size_t limit, std::vector<uint8_t>* bytes);
