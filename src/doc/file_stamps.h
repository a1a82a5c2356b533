// The files this editor last read or wrote, each with its stamp (platform/file_stamp.h): what
// the file held then. A save over one of them asks first when the disk holds something else now,
// as another program (or another editor) wrote it since. Knowledge of the disk, not part of the
// document's history: undo leaves it alone, the session keeps it.
#pragma once
#include <string>
#include <vector>

#include "platform/file_stamp.h"

struct KnownFile {
    std::string path;   // absolute
    FileStamp stamp;
    bool operator==(const KnownFile&) const = default;
};
// The newest last, at most KNOWN_FILES_KEPT of them.
extern std::vector<KnownFile> known_files;
constexpr size_t KNOWN_FILES_KEPT = 16;

// `path` (relative to the current directory, or absolute) held `stamp` when this editor last read
// or wrote it.
void file_known(const std::string& path, const FileStamp& stamp);
// Whether the file `path` holds other bytes than this editor last read or wrote there, judged by
// size and CRC-32 (stamp_same). A file the editor knows nothing of, or one that is gone, has not changed: a
// write there takes no one's work.
bool file_changed(const std::string& path);
