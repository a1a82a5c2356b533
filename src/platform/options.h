// Host command-line options, read by getopt_long: "--name VALUE" or "--name=VALUE", some also
// "-x"; "--" ends them. They are taken out before the program's own argument check.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HostOptions {
    bool headless = false;
    bool help = false;
    bool list_keys = false;   // --list-keys
    bool version = false;   // -V, --version
    std::string script;    // --script FILE; empty: none (headless then reads standard input)
    int scale = 0;         // --scale N; 0: the largest integer scale that fits, at most 3
    bool fullscreen = false;
    bool resume = false;       // --resume: start with the last session
    int resume_number = 0;     // --resume=N: session N (1 the default directory, N its N/); 0: the newest
    std::string session_dir;   // --session-dir DIR; empty: the user's state directory (window only)
    int autosave = 30;         // --autosave SECONDS: the least time between two session writes
    std::string target;   // --target T: the document's console, a console's option; empty: not given
    // The export from the command line (--export [TARGET], a console's option; empty: not given)
    // and its options, which only it takes.
    bool exporting = false;
    std::string export_target;
    bool no_flip = false, no_dedupe = false;
    int tile_base = -1;   // -1: not given
    std::string format, compress;   // --format bin|c|asm, --compress lz77|rle (empty: not given)
    std::string map;      // --map FILE
    std::string region;   // --region X,Y,W,H, as given
    std::string set_name;   // --name NAME: several pictures exported as one set NAME
    std::string out;      // --out: the directory the export writes, the file --import-banks writes
    std::string import_banks;   // --import-banks PICTURE: import it into banks, write --out, end
    bool dither = false;        // --dither: the import dithers inside each cell
    std::string palette;        // --palette FILE: a palette file's colours, at start-up or for the import
    uint16_t banks = 0;         // --banks LIST: bit k for bank k of 0..14, the banks an import uses; 0: not given
};
extern HostOptions host_options;

// Parses argv; fills host_options (and host_fail) and leaves the program's own arguments, the
// program name first, in *rest, in their order. On an unknown or malformed option returns false
// with a one-line message in *error.
bool host_options_parse(int argc, char** argv, std::vector<char*>* rest, std::string* error);
// The options as the usage lists them, in its order: "--name VALUE" and the help, whose '\n' starts
// another line.
struct OptionHelp {
    const char* name;
    char letter;         // the short name, or 0
    const char* value;   // nullptr: the option takes no value; "[=N]": it may be left out
    const char* help;
};
std::vector<OptionHelp> host_option_help();
// The program's version, as the build gives it.
const char* host_version();
