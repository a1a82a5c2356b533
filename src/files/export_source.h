// The export as source a game's build takes as it is: NAME.h and NAME.c for a C compiler, or
// NAME.s for the assembler the console's homebrew uses (its row's `assembler`). Each file of the
// export becomes an array of its bytes, NAME_CHR with NAME_CHR_len beside it, NAME being the
// export's name made an identifier.
#pragma once
#include <string>
#include <vector>

#include "files/export_types.h"

enum ExportFormat { FORMAT_BIN, FORMAT_C, FORMAT_ASM };

// `name` with every character outside [A-Za-z0-9_] made '_' and a leading digit prefixed by '_'.
std::string source_identifier(const std::string& name);

// The counts NAME.h defines and NAME.s sets beside the arrays.
struct SourceCount {
    std::string what;   // "TILES": NAME_TILES
    long value;
};

// The source files (ext "h" and "c", or "s") holding `files` (each NAME.ext's bytes) for console
// `target`, the counts beside them.
std::vector<ExportFile> source_files(int format, int target, const std::string& name,
                                     const std::vector<ExportFile>& files, const std::vector<SourceCount>& counts);
