/*
 * Holds the page's file record in globals that are read and replaced together as one PageFile.
 * page_file_take builds a record from a path and stores it.
 */
#include "doc/page_file.h"

#include <unistd.h>

#include "platform/start_values.h"

std::string file_name;
std::string file_extension;
std::string page_file;
int page_file_format;
bool page_file_exact;

PageFile page_file_get() { return {file_name, file_extension, page_file, page_file_format, page_file_exact}; }

void page_file_set(const PageFile& file) {
    file_name = file.name;
    file_extension = file.extension;
    page_file = file.path;
    page_file_format = file.format;
    page_file_exact = file.exact;
}

std::string path_absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char dir[4096];
    if (!getcwd(dir, sizeof dir)) return "";
    // Only leading "./" parts are cut; a "../" stays in the result.
    size_t from = 0;
    while (path.compare(from, 2, "./") == 0) from += 2;
    // dir[1] is zero only for the root, whose "/" already ends in the slash.
    return std::string(dir) + (dir[1] ? "/" : "") + path.substr(from);
}

PageFile page_file_of(const std::string& path, int format, bool exact) {
    PageFile file;
    size_t slash = path.rfind('/');
    file.name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the last part only, so a directory's dot does not count: "v1.2/a.b.pcx" gives
    // "a.b" and ".pcx".
    size_t dot = file.name.rfind('.');
    file.extension = dot == std::string::npos ? "" : file.name.substr(dot);
    // Cut only after the extension is copied out of it.
    if (dot != std::string::npos) file.name.resize(dot);
    // Absolute, as the browser may move on; without a current directory there is no path to keep.
    file.path = path_absolute(path);
    file.format = format;
    file.exact = exact;
    return file;
}

void page_file_take(const std::string& path, int format, bool exact) { page_file_set(page_file_of(path, format, exact)); }

static void page_file_reset() { page_file_set({"NONAME", ".PCX", "", 0, false}); }
static const StartValues page_file_start_values(page_file_reset);
