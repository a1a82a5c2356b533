// NAME.TXT: what an export wrote, for the person who puts it into a game.
#pragma once
#include <string>

#include "files/export_types.h"

// The text for `result`, whose files (all but NAME.TXT itself) are encoded.
std::string export_text(const ExportOptions& options, const std::string& name, const ExportResult& result);
