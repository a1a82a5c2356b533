// The export between the editor and the disk: the page as it stands encoded, a map file read for
// it, and the files written.
#pragma once
#include <cstdint>
#include <string>

#include "files/export.h"

// The page (as it is under the overlays) and the palette encoded as `options` ask, the files named for `name`.
void export_page(const ExportOptions& options, const std::string& name, ExportResult* result);

// Reads the map file `path` into `cells` (512 x 512): a .BIN (any case) as the map screen writes
// one, anything else as a TMX, whose tiles stay unread. nullptr, or the reason and `cells`
// untouched.
const char* export_map_read(const char* path, uint16_t* cells, uint8_t* attrs);

// The path of NAME.EXT in `dir` ("" for the current directory).
std::string export_path(const std::string& dir, const std::string& name, const std::string& ext);
// Whether any of the files `result` holds exists already in `dir`.
bool export_files_exist(const std::string& dir, const std::string& name, const ExportResult& result);
// Writes the files of `result` into `dir` as one set: every file is written and flushed as a
// temporary beside its name before the first takes its name, NAME.TXT (which lists each file
// with its size and CRC-32) takes its name last, and the folder's names are flushed once. A
// reader trusts the files when NAME.TXT's list matches them; a set cut short (a kill, a failed
// rename) leaves the old NAME.TXT, whose list then does not, or none. Temporaries a killed export
// left are removed by the next write into the folder. nullptr, or the reason of the file that
// could not be written (its extension in *failed): when a temporary could not be written, no
// file has changed.
const char* export_write(const std::string& dir, const std::string& name, const ExportResult& result,
                         std::string* failed);
// Called, where set, once every temporary of export_write is written (0) and after each rename
// with the count renamed so far: for the tests, which end the process there as a kill would.
extern void (*export_renamed)(int renamed);
