// The page's file: the picture the page was last loaded from or saved to, and whether the page and
// the palette hold all that the file holds.
#pragma once
#include <cstddef>
#include <string>

extern std::string file_name;        // "NONAME" at start; the file's last part, extension cut
extern std::string file_extension;   // what was cut from it, dot included: ".PCX" at start
extern std::string page_file;        // the file as an absolute path; "" for none
extern int page_file_format;         // the format the file holds, by its bytes: a CodecAction (files/codecs.h)
// The page and the palette took the whole file and Ctrl+S writes it back as it was: a picture of
// the page's size in the format its name says, not reduced, cut or transparent, whose colours
// are the ones the editor writes. Files the editor wrote are exact.
extern bool page_file_exact;

// The record as one value, for undo and the session to keep and give back whole.
struct PageFile {
    std::string name, extension, path;
    int format = 0;   // the codec table's first format, PCX
    bool exact = false;
    bool operator==(const PageFile&) const = default;
    size_t bytes() const { return name.size() + extension.size() + path.size(); }
};
PageFile page_file_get();
void page_file_set(const PageFile& file);

// `path` made absolute against the current directory; "" when there is no current directory.
std::string path_absolute(const std::string& path);

// The record of a load or save of `path` (relative to the current directory): the name is its
// last part cut at its last dot, the extension what was cut (dot included, "" for a name without
// one), the path made absolute.
PageFile page_file_of(const std::string& path, int format, bool exact);
// That record becomes the page's file.
void page_file_take(const std::string& path, int format, bool exact);
