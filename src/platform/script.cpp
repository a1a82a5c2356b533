/*
 * Turns a text script of mouse, key, text, wait and output commands into a list, then plays the
 * list against the host frame by frame. script_load parses the whole text before anything runs, so
 * a malformed line keeps the script from being played in part. script_frame expects a rising frame
 * number and runs commands until a wait, which moves resume_frame ahead and holds back the rest.
 * The list and the position in it are shared by these functions and cleared by script_reset.
 */
#include "platform/script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "platform/host.h"
#include "platform/keys.h"
#include "platform/start_values.h"

// While this is null, a state command counts as a failed output.
bool (*state_writer)(const char* path) = nullptr;
// Stays set once a shot or state fails, since the script goes on after it; loading another script
// does not clear it, script_reset does.
bool output_failed;

namespace {

enum Op { OP_MOUSE, OP_DOWN, OP_UP, OP_KEY, OP_TEXT, OP_WHEEL, OP_SHIFT, OP_WAIT, OP_SHOT, OP_STATE };

struct ScriptCommand {
    Op op;
    // What these hold depends on op: coordinates for OP_MOUSE, otherwise `a` alone is the button,
    // key code, frame count, wheel direction (1 down, -1 up) or shift state (1 pressed).
    int a = 0, b = 0;
    // The output path of a shot or state, but for OP_TEXT the string to type.
    std::string file;
};

std::vector<ScriptCommand> commands;
bool loaded;
size_t next_command;
// No command runs in a frame below this one.
uint64_t resume_frame;

struct KeyName { const char* name; int code; };
// Names match exactly, case included. Space needs a name because a line is split into words at
// blanks.
const KeyName key_names[] = {
    {"Esc", KEY_ESC},         {"Enter", KEY_ENTER},       {"Tab", KEY_TAB},       {"Shift+Tab", KEY_SHIFT_TAB},
    {"Space", KEY_SPACE},     {"Grave", KEY_GRAVE},       {"Tilde", KEY_TILDE},   {"Backspace", KEY_BACKSPACE},
    {"F1", KEY_F1},           {"F2", KEY_F2},             {"F3", KEY_F3},         {"F4", KEY_F4},
    {"F5", KEY_F5},           {"F6", KEY_F6},             {"F7", KEY_F7},         {"F8", KEY_F8},
    {"F9", KEY_F9},           {"F10", KEY_F10},           {"Alt+F1", KEY_ALT_F1}, {"Alt+F2", KEY_ALT_F2},
    {"Alt+L", KEY_ALT_L},     {"Alt+S", KEY_ALT_S},       {"Alt+X", KEY_ALT_X},   {"Ctrl+E", KEY_CTRL_E}, {"Ctrl+N", KEY_CTRL_N}, {"Ctrl+O", KEY_CTRL_O},
    {"Ctrl+S", KEY_CTRL_S},   {"Ctrl+Y", KEY_CTRL_Y},     {"Ctrl+Z", KEY_CTRL_Z}, {"Ctrl+Shift+Z", KEY_CTRL_SHIFT_Z},
    {"Ctrl+Q", KEY_CTRL_Q},   {"F11", KEY_F11}, {"Up", KEY_UP},
    {"Down", KEY_DOWN},       {"Left", KEY_LEFT},         {"Right", KEY_RIGHT},   {"Del", KEY_DEL},
    {"Home", KEY_HOME},       {"End", KEY_END},           {"PageUp", KEY_PAGE_UP}, {"PageDown", KEY_PAGE_DOWN},
    {"Shift+F6", KEY_SHIFT_F6}, {"Ctrl+B", KEY_CTRL_B}, {"Ctrl+G", KEY_CTRL_G}, {"Ctrl+T", KEY_CTRL_T},
};

// The directory the script was loaded in, which is the one veldine started in.
std::string start_dir;

// Relative output paths are taken from the start directory: by the time the command runs, the
// file browser may have moved the current directory elsewhere.
std::string output_path(const std::string& name) {
    // Called while parsing, so script_load must have set start_dir by then. With "/tmp" there,
    // "a.png" becomes "/tmp/a.png"; if the directory could not be read, the name stays relative.
    if (name[0] == '/' || start_dir.empty()) return name;
    return start_dir + "/" + name;
}

// The whole string must be the number: "12x" leaves `end` at the x and is refused. A number too
// large for strtol comes back as the limit of long, which fails the range check. On failure `out`
// is untouched.
bool parse_int(const std::string& s, int lo, int hi, int* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    *out = (int)v;
    return true;
}

int button_of(const std::string& s) {
    if (s == "left") return BUTTON_LEFT;
    if (s == "right") return BUTTON_RIGHT;
    if (s == "middle") return BUTTON_MIDDLE;
    return -1;
}

// Parses one line's words into commands; returns an empty string or the reason it is malformed.
std::string parse_line(const std::vector<std::string>& w, std::vector<ScriptCommand>* out) {
    // Needs at least one word; script_load skips lines that have none.
    const std::string& op = w[0];
    size_t n = w.size();
    ScriptCommand c;
    if (op == "mouse") {
        if (n != 3) return "mouse takes X and Y";
        if (!parse_int(w[1], -100000, 100000, &c.a) || !parse_int(w[2], -100000, 100000, &c.b))
            return "mouse coordinates must be integers";
        c.op = OP_MOUSE;
        out->push_back(c);
    } else if ((op == "down" || op == "up") && n == 2 && w[1] == "shift") {
        // Taken before the button case below, as button_of does not know "shift" and would have it
        // refused.
        c.op = OP_SHIFT;
        c.a = op == "down";
        out->push_back(c);
    } else if (op == "down" || op == "up") {
        if (n != 2) return op + " takes one button";
        c.a = button_of(w[1]);
        if (c.a < 0) return "unknown button '" + w[1] + "' (left, right, middle, shift)";
        c.op = op == "down" ? OP_DOWN : OP_UP;
        out->push_back(c);
    } else if (op == "click") {
        if (n != 2 && n != 4) return "click takes a button and optionally X Y";
        int b = button_of(w[1]);
        if (b < 0) return "unknown button '" + w[1] + "' (left, right, middle)";
        if (n == 4) {
            ScriptCommand m;
            m.op = OP_MOUSE;
            if (!parse_int(w[2], -100000, 100000, &m.a) || !parse_int(w[3], -100000, 100000, &m.b))
                return "click coordinates must be integers";
            out->push_back(m);
        }
        // The waits put press and release in different frames; without them one script_frame call
        // would send both. Pressed in frame 10, the button is released in frame 11 and the next
        // command runs in frame 12.
        out->push_back({OP_DOWN, b, 0, ""});
        out->push_back({OP_WAIT, 1, 0, ""});
        out->push_back({OP_UP, b, 0, ""});
        out->push_back({OP_WAIT, 1, 0, ""});
    } else if (op == "key") {
        if (n != 2) return "key takes one key name";
        c.a = script_key_code(w[1]);
        if (c.a < 0) return "unknown key '" + w[1] + "'";
        c.op = OP_KEY;
        out->push_back(c);
    } else if (op == "wheel") {
        if (n != 2 || (w[1] != "up" && w[1] != "down")) return "wheel takes up or down";
        c.op = OP_WHEEL;
        c.a = w[1] == "down" ? 1 : -1;
        out->push_back(c);
    } else if (op == "wait") {
        if (n != 2 || !parse_int(w[1], 1, 100000000, &c.a)) return "wait takes a frame count of at least 1";
        c.op = OP_WAIT;
        out->push_back(c);
    } else if (op == "shot" || op == "state") {
        if (n != 2) return op + " takes one file name";
        c.op = op == "shot" ? OP_SHOT : OP_STATE;
        c.file = output_path(w[1]);
        out->push_back(c);
    } else {
        return "unknown command '" + op + "'";
    }
    return "";
}

void command_run(const ScriptCommand& c, uint64_t frame) {
    switch (c.op) {
    case OP_MOUSE: host_mouse_to(c.a, c.b); break;
    case OP_DOWN: host_button(c.a, true); break;
    case OP_UP: host_button(c.a, false); break;
    case OP_KEY:
        // A printable key types its character, as a window system's keyboard (a US one) does.
        host_key((uint16_t)c.a);
        // "key a" sends key 97 and then the text "a"; codes outside 32..126 send the key alone.
        if (c.a >= ' ' && c.a < 127) host_text(std::string(1, (char)c.a).c_str());
        break;
    case OP_TEXT: host_text(c.file.c_str()); break;
    case OP_WHEEL: host_wheel(c.a); break;
    case OP_SHIFT: host_shift(c.a != 0); break;
    // A wait of 3 met in frame 10 lets the next command run in frame 13.
    case OP_WAIT: resume_frame = frame + c.a; break;
    case OP_SHOT:
        if (!shot_write(c.file.c_str())) {
            std::fprintf(stderr, "veldine: cannot write screenshot '%s'\n", c.file.c_str());
            output_failed = true;
        }
        break;
    case OP_STATE:
        if (!state_writer || !state_writer(c.file.c_str())) {
            std::fprintf(stderr, "veldine: cannot write state '%s'\n", c.file.c_str());
            output_failed = true;
        }
        break;
    }
}

}  // namespace

// Table names come first, then a single printable character, then #N. So "5" gives 53, the
// character's code, while "#5" gives 5.
int script_key_code(const std::string& name) {
    for (const KeyName& k : key_names)
        if (name == k.name) return k.code;
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) return (unsigned char)name[0];
    if (name.size() > 1 && name[0] == '#') {
        int v;
        // Up to the last code a key gives (Ctrl+Shift+Z, past the scan codes); text input has none.
        if (parse_int(name.substr(1), 1, KEY_CTRL_SHIFT_Z, &v)) return v;
    }
    return -1;
}

// On failure `error` gets name:line: reason, and the commands loaded earlier stay as they were.
bool script_load(const std::string& text, const std::string& name, std::string* error) {
    std::vector<ScriptCommand> parsed;
    char cwd[4096];
    start_dir = getcwd(cwd, sizeof cwd) ? cwd : "";
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the text.
        number++;
        // A '#' starts a comment, except the one that begins the key code of "key #N".
        size_t first = line.find_first_not_of(" \t");
        // "text STRING": the rest of the line after one blank, as it is ('#' and blanks included).
        if (first != std::string::npos && line.compare(first, 4, "text") == 0 &&
            (first + 4 == line.size() || line[first + 4] == ' ' || line[first + 4] == '\t')) {
            // Skips the four letters and one blank, so a second blank belongs to the string. A
            // carriage return from a CRLF line end has to be cut here; for other commands the word
            // splitting drops it.
            std::string text = first + 5 <= line.size() ? line.substr(first + 5) : "";
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (text.empty()) {
                *error = name + ":" + std::to_string(number) + ": text takes a string";
                return false;
            }
            parsed.push_back({OP_TEXT, 0, 0, text});
            continue;
        }
        size_t key_word = std::string::npos;
        if (first != std::string::npos && line.compare(first, 3, "key") == 0 && first + 3 < line.size() &&
            (line[first + 3] == ' ' || line[first + 3] == '\t'))
            key_word = line.find_first_not_of(" \t", first + 3);
        size_t hash = line.find('#');
        // In "key #59 # note" the first '#' stands where the key's word begins and a digit
        // follows, so the search moves on and the cut falls at the second.
        if (hash != std::string::npos && hash == key_word && hash + 1 < line.size() &&
            std::isdigit((unsigned char)line[hash + 1]))
            hash = line.find('#', hash + 1);
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        std::string reason = parse_line(w, &parsed);
        if (!reason.empty()) {
            *error = name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    // Reached when every line has parsed; until here the old list is in use.
    commands = std::move(parsed);
    loaded = true;
    next_command = 0;
    resume_frame = 0;
    return true;
}

bool script_loaded() { return loaded; }

// True while the script is still going, including the call that runs its last command; the next
// call returns false. A trailing wait is sat out first, because resume_frame is checked before the
// end of the list.
bool script_frame(uint64_t frame) {
    if (frame < resume_frame) return true;
    if (next_command >= commands.size()) return false;
    while (next_command < commands.size()) {
        // `c` points into commands and is read again after command_run, so nothing called from
        // there may load or reset a script.
        const ScriptCommand& c = commands[next_command++];
        command_run(c, frame);
        if (c.op == OP_WAIT) return true;
    }
    return true;
}

// state_writer is not touched and stays installed.
void script_reset() {
    output_failed = false;
    commands.clear();
    start_dir.clear();
    loaded = false;
    next_command = 0;
    resume_frame = 0;
}
static const StartValues script_start_values(script_reset);
