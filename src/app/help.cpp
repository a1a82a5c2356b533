/*
 * Builds the text of the help and a plain list of the key commands. Most of it is generated from
 * the option, console and command tables, so a new row there appears without a change here; the
 * arguments and the file dialogs' keys are fixed text. Generated entries all pass through one
 * layout helper, which keeps their columns in line with the fixed text.
 */
#include "app/help.h"

#include <cstdio>

#include "doc/console.h"
#include "platform/options.h"
#include "ui/commands.h"

namespace {

// The fixed texts below are spaced by hand to this same column, so a change here means respacing
// them too.
constexpr size_t HELP_COLUMN = 20;

// "  TERM" and the text from column 20 (on a line of its own after a longer term), each further
// line of the text, after a '\n', indented as far.
std::string entry(const std::string& term, const char* text) {
    std::string s = "  " + term;
    // At least two spaces separate term and text: a 16-character term makes 18 with its indent and
    // gets two, while a 17-character one makes 19 and sends the text to the next line.
    s += s.size() < HELP_COLUMN - 1 ? std::string(HELP_COLUMN - s.size(), ' ') : "\n" + std::string(HELP_COLUMN, ' ');
    for (const char* t = text; *t; t++) s += *t == '\n' ? "\n" + std::string(HELP_COLUMN, ' ') : std::string(1, *t);
    return s + "\n";
}

// The entries of the command rows read in `place`, and in the editor's list those of every loop.
std::string key_entries(CommandPlace place) {
    std::string s;
    for (int i = 0; i < COMMAND_COUNT; i++) {
        const Command& c = command_table[i];
        // Commands that work everywhere are listed under the editor only; the map editor's list
        // does not repeat them.
        bool listed = c.place == place || (place == PLACE_EDITOR && c.place == PLACE_EVERYWHERE);
        // A row with no key code, or with no text for its keys, is left out.
        if (listed && c.key != 0 && c.keys) s += entry(c.keys, c.help);
    }
    return s;
}

const char* const usage_head =
    "usage: veldine [OPTION]... [vesa] [PICTURE | MAP.TMX]\n"
    "options take their value as --opt VALUE or --opt=VALUE; -- ends the options\n";

const char* const arguments =
    "  vesa              (or VESA) skip the display adapter detection\n"
    "  PICTURE           start with this PCX or PNG picture loaded, the file dialogs in its\n"
    "                    directory; one that cannot be loaded ends veldine with status 2\n"
    "  MAP.TMX           start in the pattern map editor with this map loaded, as its LOAD\n"
    "                    does; one that cannot be loaded ends veldine with status 2\n";

// The file dialogs read their keys for themselves.
const char* const dialog_keys =
    "in the file dialogs (Alt+L, Ctrl+O, Alt+S, Ctrl+E; LOAD and SAVE in the map editor):\n"
    "  mouse wheel       scroll the list three rows a notch\n"
    "  PageUp, PageDown  scroll the list six rows\n"
    "  Home, End         the top, the end of the list\n"
    "  letters, digits   loading: select the next entry that begins with the one typed;\n"
    "                    saving: type the name (the keyboard's own letters too, but ` and ~);\n"
    "                    the name the dialog opens with is selected: the first one typed\n"
    "                    replaces it, Backspace or a click on it keeps it\n"
    "  Backspace         saving: take the last character off the name\n"
    "  Enter             loading: LOAD the selected entry; saving: SAVE or EXPORT (a second\n"
    "                    one replaces a file that exists)\n"
    "  Esc               close the dialog\n"
    "  BANKS switch      Ctrl+O, its caption line: each click the next of BANKS OFF, BANKS,\n"
    "                    BANKS+DITH; with it on, LOAD imports the picture into banks\n";

}  // namespace

std::string help_text() {
    std::string s = usage_head;
    for (const OptionHelp& o : host_option_help()) {
        std::string term;
        // The short form comes first: letter 'x' with name "abc" and value "N" gives "-x, --abc
        // N". A value that starts with '[' is joined to the name without a space.
        if (o.letter) term = {'-', o.letter, ',', ' '};
        term += "--";
        term += o.name;
        if (o.value) {
            if (o.value[0] != '[') term += ' ';
            term += o.value;
        }
        s += entry(term, o.help);
    }
    s += arguments;
    s += "consoles (--target, --export, Ctrl+E):\n";
    for (const Console& c : consoles) {
        char text[80];
        // tile_limit is exclusive, hence the minus one: a limit of 512 is shown as 511. Text
        // beyond 79 characters would be cut off by snprintf.
        std::snprintf(text, sizeof text, "%s: %d palettes of 16 colours, tiles %d..%d", c.label, c.palettes,
                      c.least_tile_base, c.tile_limit - 1);
        s += entry(c.option, text);
    }
    s += "\nkeys in the editor:\n" + key_entries(PLACE_EDITOR);
    s += dialog_keys;
    s += "keys in the map editor:\n" + key_entries(PLACE_MAP);
    return s;
}

// Writes one line per command that has a key: place, key code in decimal, name. Unlike the help,
// it includes rows without a text for their keys and keeps the table's order instead of grouping
// by place.
std::string key_list() {
    // Indexed by CommandPlace, so the order must match that enumeration, and a new place needs a
    // name here or the lookup reads past the end.
    static const char* const places[] = {"editor", "everywhere", "map"};
    std::string s;
    for (int i = 0; i < COMMAND_COUNT; i++)
        if (command_table[i].key != 0)
            s += std::string(places[command_table[i].place]) + " " + std::to_string(command_table[i].key) + " " + command_table[i].name + "\n";
    return s;
}
