/*
 * Turns the command line into host_options by way of one table, whose entries pair an option's
 * names and usage text with a function that checks and stores its value. host_options_parse builds
 * getopt_long's own tables from it, calls the matching function for each option met, and then
 * refuses options that do not go together. The functions write straight into the global
 * host_options and host_fail, so after a refused command line these keep what was stored before
 * the error. host_option_help hands the same table to the usage.
 */
#include "platform/options.h"

#include <getopt.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/host.h"

#ifndef VELDINE_VERSION
// Used when the build defines no version.
#define VELDINE_VERSION "unknown"
#endif

HostOptions host_options;

namespace {

// What an option does with its value (nullptr for one that takes none); false with the message
// in *error when the value will not do.
using Take = std::function<bool(const char* value, std::string* error)>;

struct Option {
    const char* name;    // the long name, after "--"
    char letter;         // the short name after "-", or 0
    const char* value;   // the value's name in the usage ("[NAME]": it may be left out); nullptr: none
    Take take;
    const char* help;    // the usage's text; a '\n' starts another line of it
};

Take flag(bool* b) {
    // The assignment is also the result, so the flag is set and accepted in one step. Only the
    // pointer is captured: what it points to must last as long as the table, as the members of the
    // global host_options do.
    return [b](const char*, std::string*) { return *b = true; };
}

// A value that may not be empty; `need` is the message when it is missing or empty.
Take text(std::string* s, const char* need) {
    return [s, need](const char* v, std::string* error) {
        // The comma stores the message, then false is returned; *s is not yet written, so a
        // refused value leaves the field as it was.
        if (!v || !*v) return *error = need, false;
        *s = v;
        return true;
    };
}

// A whole number from lo to hi.
Take number(int* n, long lo, long hi, const char* need) {
    return [n, lo, hi, need](const char* v, std::string* error) {
        char* end = nullptr;
        // strtol leaves end at the first character it did not read, so "8x" stops at the x and is
        // refused below. A number too large for a long comes back as the largest long, which the
        // range test refuses. With no value end stays nullptr, so the test of v has to come before
        // the one of *end.
        long x = v ? std::strtol(v, &end, 10) : 0;
        if (!v || !*v || *end != '\0' || x < lo || x > hi) return *error = need, false;
        *n = (int)x;
        return true;
    };
}

bool fail_given;

// --banks LIST: banks and ranges of banks of 0..14, "8-11" or "2,5,8-11".
bool bank_list(const char* value, std::string* error) {
    const char* need = "--banks needs banks of 0..14 and ranges of them: 8-11 or 2,5,8-11";
    if (!value || !*value) return *error = need, false;
    // Gathered here and stored only once the whole list has proved good. A second --banks replaces
    // the first, it does not add to it.
    uint16_t banks = 0;
    for (const char* at = value;;) {
        char* end = nullptr;
        // strtol would skip spaces and take a sign, so a digit is asked for first. This also
        // refuses an empty item, as in "2,,5" or after a closing comma.
        if (*at < '0' || *at > '9') return *error = need, false;
        long first = std::strtol(at, &end, 10), last = first;
        // For "8-11" first is 8 and end stands on the '-'; the second number makes last 11 and
        // moves end past it. A single bank keeps last equal to first.
        if (*end == '-') {
            if (end[1] < '0' || end[1] > '9') return *error = need, false;
            last = std::strtol(end + 1, &end, 10);
        }
        // Neither number can be negative here, so this keeps both within 0..14 and the shift below
        // within 16 bits.
        if (first > last || last > 14) return *error = need, false;
        // "8-11" sets 0x0F00, and "2,5,8-11" gives 0x0F24. Banks named twice do no harm. An
        // accepted list sets at least one bit, which leaves 0 free to mean that none was given.
        for (long k = first; k <= last; k++) banks = static_cast<uint16_t>(banks | 1u << k);
        if (*end == '\0') break;
        if (*end != ',') return *error = need, false;
        at = end + 1;
    }
    host_options.banks = banks;
    return true;
}

// --resume, or --resume=N: session N of the default directory's (1 the directory itself).
bool resume_number(const char* value, std::string* error) {
    host_options.resume = true;
    // The number is left alone here, so "--resume=3 --resume" still means session 3.
    if (!value) return true;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    // "--resume=" arrives as an empty value, not as nullptr, and is refused.
    if (!*value || *end != '\0' || n < 1 || n > 1000) return *error = "--resume=N needs a session number from 1 to 1000", false;
    host_options.resume_number = (int)n;
    return true;
}

bool headless_fail(const char* what, std::string* error) {
    if (!what) return *error = "--headless-fail needs a start-up check", false;
    // Repeating the option adds checks together. What follows "fault@" must be digits to its end,
    // which strspn tests, because strtoull alone would read "12x" as 12 and accept a sign.
    // "fault@0" is refused, as 0 stands for no planted fault.
    if (std::strcmp(what, "mouse") == 0) host_fail.mouse = true;
    else if (std::strcmp(what, "memory") == 0) host_fail.memory = true;
    else if (std::strcmp(what, "vesa") == 0) host_fail.vesa = true;
    else if (std::strcmp(what, "rowwidth") == 0) host_fail.rowwidth = true;
    else if (std::strncmp(what, "fault@", 6) == 0 && std::strtoull(what + 6, nullptr, 10) > 0 &&
             std::strspn(what + 6, "0123456789") == std::strlen(what + 6))
        host_fail.fault_frame = std::strtoull(what + 6, nullptr, 10);
    else return *error = std::string("unknown start-up check '") + what + "'", false;
    fail_given = true;
    return true;
}

// A reference to the global itself: the pointers the table takes through it stay good when
// host_options_parse assigns a fresh HostOptions.
HostOptions& o = host_options;

// Every option, in the usage's order. One entry an option: the parser and the usage read them.
const Option options[] = {
    {"headless", 0, nullptr, flag(&o.headless),
     "run without a window; input comes from the script (standard input\nwhen no --script is given)"},
    {"script", 0, "FILE", text(&o.script, "--script needs a file name"),
     "drive the editor from an input script (also in a window)"},
    {"scale", 0, "N", number(&o.scale, 1, 8, "--scale needs a whole number from 1 to 8"),
     "window scale 1..8 (default: the largest that fits, at most 3)"},
    {"fullscreen", 0, nullptr, flag(&o.fullscreen), "fill the desktop"},
    {"headless-fail", 0, "CHECK", headless_fail,
     "make one start-up check fail (headless only): mouse, memory, vesa\nor rowwidth; fault@N: frame N throws, as a fault in a command would"},
    {"resume", 0, "[=N]", resume_number,
     "start with the newest session holding unsaved work that no running\neditor holds (listing them "
     "on standard error; else the one written\nlast), or with session N as that list numbers it"},
    {"session-dir", 0, "DIR", text(&o.session_dir, "--session-dir needs a directory"),
     "keep the session in DIR (default: $XDG_STATE_HOME/veldine, or\n~/.local/state/veldine; a "
     "headless run keeps one only with this)"},
    {"autosave", 0, "N", number(&o.autosave, 1, 3600, "--autosave needs a whole number of seconds from 1 to 3600"),
     "while there is unsaved work, keep the session every N seconds\n(1..3600, default 30)"},
    {"export", 0, "[=TARGET]",
     [](const char* v, std::string*) {
         // This flag tells that the option was given, since a bare --export leaves export_target
         // empty.
         o.exporting = true;
         o.export_target = v ? v : "";
         return true;
     },
     "write PICTURE's tiles, palettes and screen for TARGET (a console\nbelow, also given before PICTURE: "
     "--export gba PICTURE; without\nit, --target's) as NAME.CHR .PAL .SCR .MTL .TXT (NAME: PICTURE's\n"
     "name without its extension), without a window; status 0 written,\n2 refused (the reason on one line), "
     "1 not written"},
    {"target", 0, "TARGET", text(&o.target, "--target needs a console (one of --help's consoles)"),
     "the document's console (below), which Ctrl+E and --export write\nfor and the title names; kept in "
     "the session and a saved TMX"},
    {"no-flip", 0, nullptr, flag(&o.no_flip), "export: find no cell as a flipped copy of a tile"},
    {"no-dedupe", 0, nullptr, flag(&o.no_dedupe), "export: tile n is cell n, no tile shared"},
    {"tile-base", 0, "N", number(&o.tile_base, 0, 2047, "--tile-base needs a whole number from 0 to 2047"),
     "export: the first tile's number in the entries (default: the\nconsole's least, below)"},
    {"format", 0, "bin|c|asm", text(&o.format, "--format needs bin, c or asm"),
     "export: the binaries (bin, the default), or their bytes as arrays in\nNAME.h and NAME.c (c) or "
     "NAME.s for the console's assembler (asm)"},
    {"compress", 0, "lz77|rle", text(&o.compress, "--compress needs lz77 or rle"),
     "export, GBA: .CHR .SCR .MTL .MAP .REG packed as the BIOS unpacks\nthem (LZ77UnCompVram, "
     "RLUnCompVram), the 4-byte header first"},
    {"map", 0, "FILE", text(&o.map, "--map needs a map file"),
     "export: also the map of FILE (.TMX, or .BIN as the map screen\nwrites it) as NAME.MAP"},
    {"region", 0, "X,Y,W,H", text(&o.region, "--region needs X,Y,W,H"),
     "export: also that region of the map (in map cells) as hardware\nentries, NAME.REG"},
    {"name", 0, "NAME", text(&o.set_name, "--name needs a name for the set"),
     "export: the pictures given share one set, NAME.CHR .PAL .TXT and a\nP.SCR per picture P"},
    {"out", 0, "PATH", text(&o.out, "--out needs a directory or a file name"),
     "export: the directory written (default: the current one);\n--import-banks: the file written, a PNG "
     "when it ends in .png, else\na PCX"},
    {"import-banks", 0, "PICTURE", text(&o.import_banks, "--import-banks needs a picture"),
     "import the PCX or PNG picture into banks for --target's console\n(every 8x8 cell one bank of its "
     "palettes, at most 15; the colours\nchosen for it among those the console shows; no more tiles than "
     "it\nholds), write the page to --out and end, with no window and no session"},
    {"dither", 0, nullptr, flag(&o.dither), "--import-banks dithers inside each cell"},
    {"banks", 0, "LIST", bank_list,
     "the banks an import into banks uses (--import-banks, Ctrl+O's BANKS\nswitch): 8-11 or 2,5,8-11, of 0..14, "
     "in place of the console's\nfirst ones; the other banks keep their colours"},
    {"palette", 0, "FILE", text(&o.palette, "--palette needs a palette file (.PAL, .GPL or .ACT)"),
     "start with the colours of a palette file (JASC-PAL .PAL, GIMP .GPL\nor Adobe .ACT) in colours 0..239, "
     "as Ctrl+O loads one; with\n--import-banks, the fixed palette the picture is converted onto"},
    {"help", 'h', nullptr, flag(&o.help), "show this text"},
    {"list-keys", 0, nullptr, flag(&o.list_keys),
     "list every key the editor acts on, one a line: where (editor,\neverywhere, map), its key code and "
     "its command's name"},
    {"version", 'V', nullptr, flag(&o.version), "show the version"},
};
constexpr int OPTION_COUNT = sizeof options / sizeof options[0];
// getopt_long's code for options[i] without a letter.
constexpr int LONG_CODE = 1000;

// The option argv[optind - 1] named, as given ("--name" or "-x"), for a message.
std::string option_given(char** argv, int at, int letter) {
    // The letter is used only when the argument was not typed in its long form: "--help=x" also
    // reports 'h', and the message should then name --help.
    if (letter > 0 && letter < LONG_CODE && std::strncmp(argv[at], "--", 2) != 0) return std::string("-") + (char)letter;
    std::string a = argv[at];
    // Cut at the '=', so "--help=x" gives "--help"; without one, find returns npos and the whole
    // argument is kept.
    return a.substr(0, a.find('='));
}

// The long options that begin with the one given, as getopt_long matches abbreviations.
std::string matches_of(const std::string& given) {
    // The two dashes are skipped by count, so the caller first makes sure that they are there with
    // something after them. "--no" gives "--no-flip, --no-dedupe", and the comma in it is how the
    // caller knows that the name is ambiguous.
    std::string names;
    for (const Option& opt : options)
        if (std::strncmp(opt.name, given.c_str() + 2, given.size() - 2) == 0)
            names += std::string(names.empty() ? "" : ", ") + "--" + opt.name;
    return names;
}

}  // namespace

std::vector<OptionHelp> host_option_help() {
    std::vector<OptionHelp> list;
    // Only pointers are copied; they stay good because the table's texts are literals.
    for (const Option& opt : options) list.push_back({opt.name, opt.letter, opt.value, opt.help});
    return list;
}

const char* host_version() { return VELDINE_VERSION; }

bool host_options_parse(int argc, char** argv, std::vector<char*>* rest, std::string* error) {
    // Starts from the defaults, so nothing stays from an earlier call. host_fail is cleared by
    // host_reset, not here.
    host_options = HostOptions{};
    fail_given = false;
    rest->clear();
    if (argc > 0) rest->push_back(argv[0]);

    // getopt_long takes the table; ':' first: a missing value comes back as ':', not a message
    // of its own; '-': the other arguments come back in their places, whatever POSIXLY_CORRECT says.
    std::string letters = "-:";
    // The lower-case option is getopt.h's struct, the upper-case one the table's.
    std::vector<option> longs;
    for (int i = 0; i < OPTION_COUNT; i++) {
        const Option& opt = options[i];
        // --script, at index 1, gets 1001, while --help and -h both give 'h'. Codes from 1000 up
        // cannot meet a letter, nor the 1 that marks a plain argument.
        int code = opt.letter ? opt.letter : LONG_CODE + i;
        // A value in brackets ("[=N]") may be left out, and is given only as --name=VALUE.
        const int takes = !opt.value ? no_argument : opt.value[0] == '[' ? optional_argument : required_argument;
        // The nullptr makes getopt_long return the code instead of storing it somewhere.
        longs.push_back({opt.name, takes, nullptr, code});
        // With the table as it stands, letters ends as "-:hV".
        if (opt.letter) letters += std::string(1, opt.letter) + (opt.value ? ":" : "");
    }
    // getopt_long finds the end of the table by this row of zeros.
    longs.push_back({nullptr, 0, nullptr, 0});
    // The reverse of the code given above, so the two must change together: 1001 finds --script,
    // 'h' finds --help. It gives -1 for 0, which no option has as its code.
    auto index_of = [](int code) {
        for (int i = 0; i < OPTION_COUNT; i++)
            if (code == (options[i].letter ? options[i].letter : LONG_CODE + i)) return i;
        return -1;
    };

    // getopt_long reorders what it is given, so it works on a copy; optind 0 starts it afresh.
    std::vector<char*> args(argv, argv + argc);
    // Closes the copy as argv itself is closed. Only the pointers are copied, so *rest ends up
    // pointing at the caller's strings.
    args.push_back(nullptr);
    optind = 0;
    // Keeps getopt_long from printing; the messages go to *error.
    opterr = 0;
    for (;;) {
        int code = getopt_long(argc, args.data(), letters.c_str(), longs.data(), nullptr);
        if (code == -1) break;
        // The '-' that starts letters makes a plain argument come back as code 1, with optarg
        // pointing at it.
        if (code == 1) {
            rest->push_back(optarg);
            continue;
        }
        if (code == '?' || code == ':') {
            // optopt is the code of the option at fault, or 0 for a long name that is unknown or
            // ambiguous. So '?' with an index found means a known option given a value it does not
            // take, as in "--headless=1".
            int i = index_of(optopt);
            std::string given = option_given(args.data(), optind - 1, optopt);
            if (code == ':' && i >= 0) {
                // A value missing: the option's own message where it has one.
                std::string why;
                // Called with nullptr only to get its message, so a function whose option needs a
                // value must refuse nullptr before it reads or stores anything.
                if (!options[i].take(nullptr, &why)) *error = why;
                else *error = given + " needs a value";
            } else if (i >= 0) {
                *error = given + " takes no value";
            } else if (given.size() > 2 && given[1] == '-' && matches_of(given).find(',') != std::string::npos) {
                *error = "option '" + given + "' is ambiguous (" + matches_of(given) + ")";
            } else {
                *error = "unknown option '" + given + "'";
            }
            return false;
        }
        int i = index_of(code);
        // optarg is nullptr for a flag and for an optional value left out, which is how
        // resume_number tells --resume from --resume=3.
        if (i < 0 || !options[i].take(optarg, error)) {
            if (i < 0) *error = "unknown option";
            return false;
        }
    }
    // Plain arguments were already passed on in the loop, so what is left here is what followed
    // "--".
    for (int i = optind; i < argc; i++) rest->push_back(args[i]);
    // Judged after the loop, so --headless may stand on either side of --headless-fail.
    if (fail_given && !host_options.headless) {
        *error = "--headless-fail works only with --headless";
        return false;
    }
    // Each condition tests against the default that means "not given"; for tile_base that is -1,
    // because 0 is a tile number the option accepts. The first row that applies names the option
    // in the message.
    const struct {
        bool given;
        const char* name;
    } export_only[] = {{o.no_flip, "--no-flip"}, {o.no_dedupe, "--no-dedupe"}, {o.tile_base >= 0, "--tile-base"},
                       {!o.format.empty(), "--format"}, {!o.compress.empty(), "--compress"},
                       {!o.map.empty(), "--map"}, {!o.region.empty(), "--region"},
                       {!o.set_name.empty(), "--name"}};
    for (const auto& e : export_only)
        if (e.given && !o.exporting) {
            *error = std::string(e.name) + " works only with --export";
            return false;
        }
    bool importing = !o.import_banks.empty(), exporting = o.exporting;
    // The first clash in this order is the one reported. --banks and --palette pass without
    // --import-banks, as an import in the editor or its start-up colours use them too. The last
    // test can count on an import, since --dither without one is refused before it.
    const char* wrong = nullptr;
    if (importing && exporting) wrong = "--export and --import-banks do not go together";
    else if (o.resume_number && !o.session_dir.empty()) wrong = "--resume=N and --session-dir do not go together";
    else if (!o.out.empty() && !importing && !exporting) wrong = "--out works only with --export or --import-banks";
    else if (o.dither && !importing) wrong = "--dither works only with --import-banks";
    else if (!o.palette.empty() && exporting) wrong = "--palette does not go with --export";
    else if (o.banks && exporting) wrong = "--banks does not go with --export";
    else if (o.dither && !o.palette.empty()) wrong = "--dither does not go with --palette: the colours stay as they are";
    // *error is written only on refusal; after a good parse it holds what it held before.
    if (wrong) *error = wrong;
    return !wrong;
}
