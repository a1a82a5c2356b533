#include "platform/options.h"

#include <cstdlib>
#include <cstring>

#include "platform/host.h"

HostOptions host_options;

const char* host_usage() {
    return "usage: veldine [--headless] [--script FILE] [--scale N] [--fullscreen]\n"
           "               [--resume] [--session-dir DIR] [--autosave N]\n"
           "               [--headless-fail=mouse|memory|vesa|rowwidth] [vesa] [PICTURE]\n"
           "  --headless        run without a window; input comes from the script (standard input\n"
           "                    when no --script is given)\n"
           "  --script FILE     drive the editor from an input script (also in a window)\n"
           "  --scale N         window scale 1..8 (default: the largest that fits, at most 3)\n"
           "  --fullscreen      fill the desktop\n"
           "  --headless-fail=  make one start-up check fail (headless only)\n"
           "  --resume          start with the session the last run kept\n"
           "  --session-dir DIR keep the session in DIR (default: $XDG_STATE_HOME/veldine, or\n"
           "                    ~/.local/state/veldine; a headless run keeps one only with this)\n"
           "  --autosave N      while there is unsaved work, keep the session every N seconds\n"
           "                    (1..3600, default 30)\n"
           "  --help            show this text\n"
           "  vesa              (or VESA) skip the display adapter detection\n"
           "  PICTURE           start with this PCX or PNG picture loaded, the file dialogs in its\n"
           "                    directory; one that cannot be loaded ends veldine with status 2\n"
           "\n"
           "keys in the editor:\n"
           "  Esc, Alt+X        quit (Esc also closes the file browser and the map editor)\n"
           "  Tab, Shift+Tab    next, previous zoom level\n"
           "  arrow keys        move the view by the grid step\n"
           "  F1, F2, F3, F4    scroll the shown square up, down, left, right (wrapping round)\n"
           "  Alt+F1, Alt+F2    mirror the shown square left-right, up-down\n"
           "  Del               line tool\n"
           "  Enter             at zoom level 0, mark the first 8x8 cell that mixes colour banks\n"
           "  Alt+L             file browser (PCX pictures)\n"
           "  Ctrl+O            file browser for PCX and PNG pictures\n"
           "  Alt+S             save as: the save dialog\n"
           "  Ctrl+S            save over the page's file (save as when it has none)\n"
           "  F8                pattern map editor\n"
           "  ` or ~            grid step 1, 8, 16 in turn (everywhere)\n"
           "  F10               magnifier on and off (everywhere)\n"
           "  Ctrl+Z, Ctrl+Y    undo, redo the last change of page, colours or map (also in the map\n"
           "                    editor)\n"
           "in the file dialogs (Alt+L, Ctrl+O, Alt+S; LOAD and SAVE in the map editor):\n"
           "  mouse wheel       scroll the list three rows a notch\n"
           "  PageUp, PageDown  scroll the list six rows\n"
           "  Home, End         the top, the end of the list\n"
           "  letters, digits   loading: select the next entry that begins with the one typed;\n"
           "                    saving: type the name (any printable key but ` and ~)\n"
           "  Backspace         saving: take the last character off the name\n"
           "  Enter             saving: SAVE (a second SAVE replaces a file that exists)\n"
           "  Esc               close the dialog\n"
           "keys in the map editor:\n"
           "  arrow keys        scroll the map by one cell (also under COPY's frame)\n"
           "  Space             empty the map cell under the cursor\n"
           "  Esc               back to the editor; during COPY, end the copy\n";
}

// The whole number from lo to hi that follows option i.
static bool number_after(int argc, char** argv, int i, long lo, long hi, int* out) {
    char* end = nullptr;
    long v = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
    if (i + 1 >= argc || *end != '\0' || v < lo || v > hi) return false;
    *out = (int)v;
    return true;
}

bool host_options_parse(int argc, char** argv, std::vector<char*>* rest, std::string* error) {
    host_options = HostOptions{};
    rest->clear();
    if (argc > 0) rest->push_back(argv[0]);
    bool fail_given = false;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (std::strncmp(a, "--", 2) != 0) {
            rest->push_back(argv[i]);
            continue;
        }
        if (std::strcmp(a, "--headless") == 0) {
            host_options.headless = true;
        } else if (std::strcmp(a, "--help") == 0) {
            host_options.help = true;
        } else if (std::strcmp(a, "--fullscreen") == 0) {
            host_options.fullscreen = true;
        } else if (std::strcmp(a, "--script") == 0) {
            if (i + 1 >= argc) { *error = "--script needs a file name"; return false; }
            host_options.script = argv[++i];
        } else if (std::strcmp(a, "--resume") == 0) {
            host_options.resume = true;
        } else if (std::strcmp(a, "--session-dir") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') { *error = "--session-dir needs a directory"; return false; }
            host_options.session_dir = argv[++i];
        } else if (std::strcmp(a, "--autosave") == 0) {
            if (!number_after(argc, argv, i++, 1, 3600, &host_options.autosave)) {
                *error = "--autosave needs a whole number of seconds from 1 to 3600";
                return false;
            }
        } else if (std::strcmp(a, "--scale") == 0) {
            if (!number_after(argc, argv, i++, 1, 8, &host_options.scale)) {
                *error = "--scale needs a whole number from 1 to 8";
                return false;
            }
        } else if (std::strncmp(a, "--headless-fail=", 16) == 0) {
            const char* what = a + 16;
            if (std::strcmp(what, "mouse") == 0) host_fail.mouse = true;
            else if (std::strcmp(what, "memory") == 0) host_fail.memory = true;
            else if (std::strcmp(what, "vesa") == 0) host_fail.vesa = true;
            else if (std::strcmp(what, "rowwidth") == 0) host_fail.rowwidth = true;
            else { *error = std::string("unknown start-up check '") + what + "'"; return false; }
            fail_given = true;
        } else {
            *error = std::string("unknown option '") + a + "'";
            return false;
        }
    }
    if (fail_given && !host_options.headless) {
        *error = "--headless-fail works only with --headless";
        return false;
    }
    return true;
}
