// The --help text, made of the option table, the consoles the export knows and the command table,
// and --list-keys, the command table's keys for scripts and tests.
#pragma once
#include <string>

std::string help_text();
std::string key_list();
