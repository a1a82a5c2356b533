#include "app/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "doc/document.h"
#include "files/browser.h"
#include "files/file_read.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "files/png_picture.h"
#include "files/tmx.h"
#include "map/map_view.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/rgb_editor.h"
#include "platform/frame.h"
#include "platform/options.h"
#include "platform/safe_write.h"
#include "platform/services.h"
#include "platform/start_values.h"
#include "ui/geometry.h"
#include "ui/overlays.h"
#include "ui/undo.h"

std::string session_dir;
int session_writes;

namespace {

constexpr char PAGE_FILE[] = "page.png", MAP_FILE[] = "map.tmx", NAMES_FILE[] = "session.txt";
// In the order they are written: the names last, so a session without them was never finished.
const char* const SESSION_FILES[3] = {PAGE_FILE, MAP_FILE, NAMES_FILE};
constexpr char NAMES_HEADER[] = "veldine session";
constexpr size_t NAMES_LIMIT = 1 << 16;

// Everything a session holds. In static storage, so a run that keeps no session never gives
// these copies memory.
struct State {
    Document doc;
    std::string directory;
    bool operator==(const State&) const = default;
};

bool started;
State kept;                 // what the session's files hold for this run, or the start state
State pending;              // the copy a write works from
bool on_disk;               // `kept` is in the files: resumed, or written by this run
bool earlier_copied;        // the session of an earlier run is in previous/, or needs not be
uint64_t next_check_us;
std::thread worker;
std::atomic<bool> working;
const char* worker_failure;   // set by the worker, read once it has been joined

void state_take(State& s) {
    page_read(s.doc.page.data());
    document_take(&s.doc);
    char cwd[4096];
    s.directory = getcwd(cwd, sizeof cwd) ? cwd : "";
}

std::string path_in(const std::string& dir, const char* file) { return dir + "/" + file; }

// Host names are bytes: control bytes and the backslash are written as \xHH, so every name is one line.
std::string escaped(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool unescaped(const std::string& s, std::string* out) {
    out->clear();
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = s[i];
        if (c < 0x20 || c == 0x7F) return false;
        if (c != '\\') {
            *out += static_cast<char>(c);
            continue;
        }
        unsigned value;
        if (i + 3 >= s.size() || s[i + 1] != 'x' || !std::isxdigit((unsigned char)s[i + 2]) ||
            !std::isxdigit((unsigned char)s[i + 3]) || std::sscanf(s.c_str() + i + 2, "%2x", &value) != 1)
            return false;
        *out += static_cast<char>(value);
        i += 3;
    }
    return true;
}

// The page's file and the browser's directory, one "key value" line each after the header.
std::string names_text(const State& s) {
    const PageFile& f = s.doc.file;
    return std::string(NAMES_HEADER) + "\nfile_name " + escaped(f.name) + "\nfile_extension " + escaped(f.extension) +
           "\nfile_path " + escaped(f.path) + "\nfile_format " + (f.format == FORMAT_PNG ? "PNG" : "PCX") +
           "\nfile_exact " + (f.exact ? "1" : "0") + "\ndirectory " + escaped(s.directory) + "\n";
}

// The names of a session file, or false when it is not one. file_name and directory are needed;
// a session written before the rest of the file's record was kept has the page's file without
// a path, so that Ctrl+S asks where to write.
bool names_parse(const std::string& text, PageFile* file, std::string* directory) {
    const std::string header = std::string(NAMES_HEADER) + "\n";
    if (text.compare(0, header.size(), header) != 0 || text.back() != '\n') return false;
    *file = PageFile{"", "", "", FORMAT_PCX, false};
    bool named = false;
    directory->clear();
    for (size_t at = header.size(); at < text.size();) {
        size_t end = text.find('\n', at), space = text.find(' ', at);
        if (space == std::string::npos || space > end) return false;
        const std::string key = text.substr(at, space - at);
        std::string value;
        if (!unescaped(text.substr(space + 1, end - space - 1), &value)) return false;
        at = end + 1;
        if (key == "file_name") file->name = value, named = true;
        else if (key == "file_extension") file->extension = value;
        else if (key == "file_path") file->path = value;
        else if (key == "file_format" && (value == "PCX" || value == "PNG"))
            file->format = value == "PNG" ? FORMAT_PNG : FORMAT_PCX;
        else if (key == "file_exact" && (value == "0" || value == "1")) file->exact = value == "1";
        else if (key == "directory") *directory = value;
        else return false;
    }
    return named && !directory->empty();
}

// Makes the directory and those above it; nullptr, or why it cannot be there.
const char* dirs_make(const std::string& path) {
    for (size_t i = 1; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '/') continue;
        if (mkdir(path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST)
            return errno == EACCES || errno == EPERM || errno == EROFS ? WRITE_DENIED : WRITE_ERROR;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? nullptr : WRITE_ERROR;
}

// Copies the session of an earlier run, if there is one, into previous/ before it is replaced.
const char* earlier_copy(const std::string& dir) {
    struct stat st;
    if (stat(path_in(dir, NAMES_FILE).c_str(), &st) != 0) return nullptr;
    const std::string previous = path_in(dir, "previous");
    if (const char* why = dirs_make(previous)) return why;
    for (const char* file : SESSION_FILES) {
        std::vector<uint8_t> bytes;
        if (file_read(path_in(dir, file).c_str(), TMX_MAX_BYTES, &bytes)) continue;
        if (const char* why = safe_write(path_in(previous, file).c_str(), bytes.data(), bytes.size())) return why;
    }
    return nullptr;
}

// Writes the three files; on the worker thread it touches nothing but `s` and the disk.
const char* files_write(const std::string& dir, const State& s, bool copy_earlier) {
    if (const char* why = dirs_make(dir)) return why;
    if (copy_earlier)
        if (const char* why = earlier_copy(dir)) return why;
    std::string png;
    if (!page_png_encode(s.doc.page.data(), s.doc.colours.data(), &png)) return WRITE_ERROR;
    const std::string bodies[3] = {png, tmx_encode(s.doc.map.data(), PAGE_FILE), names_text(s)};
    for (int i = 0; i < 3; i++) {
        const std::string& b = bodies[i];
        if (const char* why = safe_write(path_in(dir, SESSION_FILES[i]).c_str(), (const uint8_t*)b.data(), b.size()))
            return why;
    }
    return nullptr;
}

// A finished write makes its copy the kept state.
void written(const char* failure) {
    if (failure) return;
    kept = pending;
    on_disk = true;
    earlier_copied = true;
    session_writes++;
}

void worker_join() {
    if (!worker.joinable()) return;
    worker.join();
    written(worker_failure);
}

std::string session_dir_pick() {
    std::string dir = host_options.session_dir;
    if (dir.empty() && !host_options.headless) {
        // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
        const char* state = std::getenv("XDG_STATE_HOME");
        const char* home = std::getenv("HOME");
        if (state && state[0] == '/') dir = std::string(state) + "/veldine";
        else if (home && home[0] == '/') dir = std::string(home) + "/.local/state/veldine";
    }
    // The file browser changes the directory; a relative name means the one started in.
    char cwd[4096];
    if (!dir.empty() && dir[0] != '/' && getcwd(cwd, sizeof cwd)) dir = std::string(cwd) + "/" + dir;
    return dir;
}

// Reads the session in `dir` back into the editor; false, with what is wrong in *message, when
// it is missing or damaged, and then nothing has changed. A session that came back may still
// leave a line in *message: its directory is gone.
bool session_read(const std::string& dir, std::string* message) {
    std::vector<uint8_t> names, tmx;
    PageFile file;
    std::string directory;
    const std::string damaged = "the session in " + dir + " is damaged (";
    if (file_read(path_in(dir, NAMES_FILE).c_str(), NAMES_LIMIT, &names)) {
        *message = "no session to resume in " + dir;
        return false;
    }
    if (names.empty() || !names_parse(std::string(names.begin(), names.end()), &file, &directory)) {
        *message = damaged + NAMES_FILE + ")";
        return false;
    }
    if (const char* why = file_read(path_in(dir, MAP_FILE).c_str(), TMX_MAX_BYTES, &tmx)) {
        *message = damaged + MAP_FILE + ": " + why + ")";
        return false;
    }
    std::vector<uint16_t> cells(MAP_SIZE * MAP_SIZE);
    TmxResult map = tmx_decode(tmx.data(), tmx.size(), cells.data());
    if (map.reason) {
        *message = damaged + MAP_FILE + ": " + map.reason + ")";
        return false;
    }
    // The page and its colours come back index for index: page.png holds the UI colours in its
    // entries 240..255, as every picture written here does.
    static Picture page;
    if (const char* why = picture_read(path_in(dir, PAGE_FILE).c_str(), PICTURES_ANY, &page)) {
        *message = damaged + PAGE_FILE + ": " + why + ")";
        return false;
    }
    picture_put(page, page_x, page_y);
    std::memcpy(pattern_map, cells.data(), sizeof pattern_map);
    page_file_set(file);
    file_name_show();
    zoom_redraw();
    rgb_panel_refresh();
    if (change_dir(directory.c_str()) != 0) {
        char cwd[4096];
        *message = "the session came back, but its directory " + directory + " is gone; the browser starts in " +
                   (getcwd(cwd, sizeof cwd) ? cwd : "?");
    }
    return true;
}

}  // namespace

std::string session_start() {
    session_dir = session_dir_pick();
    between_frames = session_between_frames;
    std::string message;
    bool resumed = false;
    if (host_options.resume) {
        if (session_dir.empty()) message = "no session to resume: a headless run keeps one only with --session-dir";
        else resumed = session_read(session_dir, &message);
        if (!resumed) message += "; starting without it";
    }
    if (!session_dir.empty()) state_take(kept);
    on_disk = earlier_copied = resumed;
    next_check_us = clock_now_us() + (uint64_t)host_options.autosave * 1000000;
    started = true;
    return message;
}

void session_between_frames() {
    if (!started || session_dir.empty()) return;
    if (worker.joinable() && !working) worker_join();
    const uint64_t now = clock_now_us();
    if (now >= next_check_us && session_autosave()) next_check_us = now + (uint64_t)host_options.autosave * 1000000;
}

bool session_autosave() {
    if (working) return false;
    worker_join();
    state_take(pending);
    if (pending == kept) return true;
    working = true;
    worker = std::thread([dir = session_dir, copy = !earlier_copied] {
        worker_failure = files_write(dir, pending, copy);
        working = false;
    });
    return true;
}

std::string session_keep() {
    if (!started || session_dir.empty()) return "";
    worker_join();
    state_take(pending);
    const char* failure = nullptr;
    if (!(pending == kept)) {
        failure = files_write(session_dir, pending, !earlier_copied);
        written(failure);
    }
    if (failure) return "the session could not be kept in " + session_dir + " (" + failure + ")";
    if (on_disk) return "session kept in " + session_dir;
    return "nothing changed, so no session was written to " + session_dir;
}

void session_reset() {
    worker_join();
    started = false;
    session_dir.clear();
    session_writes = 0;
    on_disk = earlier_copied = false;
    next_check_us = 0;
    worker_failure = nullptr;
}
static const StartValues start_values(session_reset);
