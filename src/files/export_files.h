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
const char* export_map_read(const char* path, uint16_t* cells);

// The path of NAME.EXT in `dir` ("" for the current directory).
std::string export_path(const std::string& dir, const std::string& name, const std::string& ext);
// Whether any of the files `result` holds exists already in `dir`.
bool export_files_exist(const std::string& dir, const std::string& name, const ExportResult& result);
// Writes each file of `result` safely into `dir`. nullptr, or the reason of the first that could not
// be written (with its extension in *failed); the ones before it are written.
const char* export_write(const std::string& dir, const std::string& name, const ExportResult& result,
                         std::string* failed);
