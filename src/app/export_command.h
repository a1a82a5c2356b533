// veldine --export [TARGET] [options] PICTURE: the export without a window or a script; without
// TARGET (--export=TARGET, or a console's name first), --target's console.
#pragma once
#include <cstdio>
#include <vector>

// Loads the picture that `args` (the program's arguments, its name first) name, and the map of
// --map, exports them as host_options ask and writes the files into --out. Its messages, one line
// each, go to `err`. Returns the exit status: 0 written, 2 refused (a bad argument, a file that
// cannot be loaded, a page the target cannot show), 1 a file could not be written.
int export_command(const std::vector<char*>& args, FILE* err);
