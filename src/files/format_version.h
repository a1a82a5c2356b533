// The editor's own file formats carry the version they were written in: the session's names
// (session.txt's "version N" line), a TMX's map property "veldine-format" and a .BIN's trailer.
// A file of a version newer than the program reads is refused as FORMAT_NEWER, with a line on
// standard error, and never read as an older one; a file without a version is of version 1,
// the format before versions were written, and loads.
#pragma once
#include <string>

inline constexpr char FORMAT_NEWER[] = "NEWER";

// The version written in `text`: its decimal digits, at least 1; -1 for anything else (no digits,
// a sign, a space, a number past a million).
long format_version_parse(const std::string& text);

// Says on standard error that `what` is of format version `version`, newer than the `known`
// this program reads, and that it was left alone; returns FORMAT_NEWER.
const char* format_newer(const char* what, long version, int known);
