// printf into a std::string, the whole text however long it is: the lines of the export's files
// and its messages.
#pragma once
#include <cstdarg>
#include <string>

// `fmt` with `args` appended to *out.
void text_vappend(std::string* out, const char* fmt, va_list args);
[[gnu::format(printf, 2, 3)]] void text_append(std::string* out, const char* fmt, ...);
// `fmt` with its arguments as a string of its own.
[[gnu::format(printf, 1, 2)]] std::string text_of(const char* fmt, ...);
