#include "doc/page_file.h"

#include <unistd.h>

#include "platform/start_values.h"
#include "platform/text.h"

std::string file_name;
std::string file_extension;
std::string page_file;
int page_file_format;
bool page_file_exact;

int picture_format(const std::string& name) {
    return name_ends_with(name, ".PNG") ? FORMAT_PNG : FORMAT_PCX;
}

PageFile page_file_get() { return {file_name, file_extension, page_file, page_file_format, page_file_exact}; }

void page_file_set(const PageFile& file) {
    file_name = file.name;
    file_extension = file.extension;
    page_file = file.path;
    page_file_format = file.format;
    page_file_exact = file.exact;
}

void page_file_take(const std::string& path, int format, bool exact) {
    size_t slash = path.rfind('/');
    file_name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file_name.rfind('.');
    file_extension = dot == std::string::npos ? "" : file_name.substr(dot);
    if (dot != std::string::npos) file_name.resize(dot);
    // Absolute, as the browser may move on; without a current directory there is no path to keep.
    page_file = path;
    if (!path.empty() && path[0] != '/') {
        char dir[4096];
        if (!getcwd(dir, sizeof dir)) page_file.clear();
        else page_file = std::string(dir) + (dir[1] ? "/" : "") + path;
    }
    page_file_format = format;
    page_file_exact = exact;
}

static void page_file_reset() { page_file_set({"NONAME", ".PCX", "", FORMAT_PCX, false}); }
static const StartValues page_file_start_values(page_file_reset);
