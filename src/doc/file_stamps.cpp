/*
 * Remembers file stamps in a list keyed by absolute path and compares them with the disk on
 * request.
 */
#include "doc/file_stamps.h"

#include <algorithm>

#include "doc/page_file.h"
#include "platform/start_values.h"

std::vector<KnownFile> known_files;

void file_known(const std::string& path, const FileStamp& stamp) {
    const std::string absolute = path_absolute(path);
    if (absolute.empty()) return;
    // Dropping the old entry first keeps paths unique and moves a file known again to the newest
    // end.
    std::erase_if(known_files, [&absolute](const KnownFile& k) { return k.path == absolute; });
    if (known_files.size() >= KNOWN_FILES_KEPT) known_files.erase(known_files.begin());
    known_files.push_back({absolute, stamp});
}

bool file_changed(const std::string& path) {
    const std::string absolute = path_absolute(path);
    auto known = std::find_if(known_files.begin(), known_files.end(),
                              [&absolute](const KnownFile& k) { return k.path == absolute; });
    FileStamp now{};
    // file_known stores no empty path, so a failed path_absolute ends here too, as unchanged.
    if (known == known_files.end() || !file_stamp_read(absolute, &now)) return false;
    return !stamp_same(now, known->stamp);
}

static void known_files_reset() { known_files.clear(); }
static const StartValues start_values(known_files_reset);
