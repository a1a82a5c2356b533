#include "app/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "app/session_place.h"
#include "app/session_store.h"
#include "doc/console.h"
#include "doc/document.h"
#include "doc/file_stamps.h"
#include "files/browser.h"
#include "files/file_read.h"
#include "files/format_version.h"
#include "files/picture.h"
#include "files/page_load.h"
#include "files/picture_file.h"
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
#include "ui/top_line.h"
#include "ui/undo.h"

std::string session_dir;
int session_writes;

namespace {

constexpr char PAGE_FILE[] = "page.png", MAP_FILE[] = "map.tmx", NAMES_FILE[] = "session.txt";
constexpr char NAMES_HEADER[] = "veldine session";
// The version of the names' format (files/format_version.h), on the line after the header;
// a session without it was written before there were versions, in version 1. Version 2 adds the
// document's console ("target"), which a reader of version 1 would not know, and version 3 the
// "known" lines (the files read or written, doc/file_stamps.h).
constexpr int SESSION_VERSION = 3;
constexpr size_t NAMES_LIMIT = 1 << 16;

// Everything a session holds. In static storage, so a run that keeps no session never gives
// these copies memory.
struct State {
    Document doc;
    std::string directory;
    bool unsaved;   // work that the page's file does not hold (the title's mark)
    int console = CONSOLE_FIRST;   // the document's console
    std::vector<KnownFile> known;   // what the files this editor read or wrote held (doc/file_stamps.h)
    bool operator==(const State&) const = default;
};

bool started;
int session_lock = LOCK_NONE;   // held on session_dir while the run keeps its session there
bool session_picked;            // --resume chose session_dir among the default directory's sessions
int session_held;               // sessions --resume passed over as running editors hold them
std::string session_said;       // lines the choice of the directory has to say at start
bool session_work_kept;         // a session holding unsaved work was left for this run's own
std::string directory_known;    // the browser's directory when it was last known
bool resumed_unsaved;           // the session put back held work that no file holds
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
    // A directory removed since, or one whose name is too long to be had, keeps the name it had.
    if (char* cwd = getcwd(nullptr, 0)) {
        directory_known = cwd;
        std::free(cwd);
    }
    s.directory = directory_known;
    s.unsaved = undo_unsaved();
    s.console = console_current;
    s.known = known_files;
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

// The files known, a line each: "known SIZE MTIME_NS CRC PATH", the CRC in eight hex digits.
std::string known_text(const std::vector<KnownFile>& known) {
    std::string text;
    for (const KnownFile& k : known) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%llu %lld %08x ", (unsigned long long)k.stamp.size,
                      (long long)k.stamp.mtime_ns, k.stamp.crc);
        text += std::string("known ") + numbers + escaped(k.path) + "\n";
    }
    return text;
}

// A "known" line's value into *known; false when it is not one.
bool known_parse(const std::string& value, std::vector<KnownFile>* known) {
    unsigned long long size;
    long long mtime;
    unsigned crc;
    int end = 0;
    if (std::sscanf(value.c_str(), "%llu %lld %8x %n", &size, &mtime, &crc, &end) != 3 || end == 0 ||
        value[end] != '/' || known->size() >= KNOWN_FILES_KEPT)
        return false;
    known->push_back({value.substr(end), {size, mtime, crc}});
    return true;
}

// The page's file and the browser's directory, one "key value" line each after the header.
std::string names_text(const State& s) {
    const PageFile& f = s.doc.file;
    return std::string(NAMES_HEADER) + "\nversion " + std::to_string(SESSION_VERSION) + "\nfile_name " + escaped(f.name) +
           "\nfile_extension " + escaped(f.extension) + "\nfile_path " + escaped(f.path) + "\nfile_format " +
           codec_of(f.format).name +
           "\nfile_exact " + (f.exact ? "1" : "0") + "\ndirectory " + escaped(s.directory) +
           "\nunsaved " + (s.unsaved ? "1" : "0") + "\ntarget " + consoles[s.console].option + "\n" + known_text(s.known);
}

// The version of the names in `text`: its "version" line's, 1 when it has none, -1 when it
// holds no version.
long names_version(const std::string& text) {
    const std::string key = "\nversion ";
    const size_t at = text.find(key);
    if (at == std::string::npos) return 1;
    const size_t from = at + key.size(), end = text.find('\n', from);
    return format_version_parse(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
}

// The names of a session file, or false when it is not one. file_name and directory are needed;
// a session written before the rest of the file's record was kept has the page's file without
// a path, so that Ctrl+S asks where to write, and one written before the console was kept is
// the first console's. The version is the caller's to check first.
bool names_parse(const std::string& text, PageFile* file, std::string* directory, bool* unsaved, int* console,
                 std::vector<KnownFile>* known) {
    const std::string header = std::string(NAMES_HEADER) + "\n";
    if (text.compare(0, header.size(), header) != 0 || text.back() != '\n') return false;
    *file = PageFile{"", "", "", CODEC_PCX, false};
    bool named = false;
    directory->clear();
    *unsaved = false;
    *console = CONSOLE_FIRST;
    known->clear();
    for (size_t at = header.size(); at < text.size();) {
        size_t end = text.find('\n', at), space = text.find(' ', at);
        if (space == std::string::npos || space > end) return false;
        const std::string key = text.substr(at, space - at);
        std::string value;
        if (!unescaped(text.substr(space + 1, end - space - 1), &value)) return false;
        at = end + 1;
        if (key == "version") continue;
        if (key == "file_name") file->name = value, named = true;
        else if (key == "file_extension") file->extension = value;
        else if (key == "file_path") file->path = value;
        else if (key == "file_format" && codec_named(value) >= 0) file->format = codec_named(value);
        else if (key == "file_exact" && (value == "0" || value == "1")) file->exact = value == "1";
        else if (key == "directory") *directory = value;
        else if (key == "unsaved" && (value == "0" || value == "1")) *unsaved = value == "1";
        else if (key == "target" && console_find(value) >= 0) *console = console_find(value);
        else if (key == "known" && known_parse(value, known)) continue;
        else return false;
    }
    return named;
}

// The files of a session holding `s`.
SessionFiles session_files(const State& s) {
    std::vector<uint8_t> png;
    codec_encode(CODEC_PNG, s.doc.page.data(), s.doc.colours.data(), &png);
    return {{PAGE_FILE, std::string(png.begin(), png.end())}, {MAP_FILE, tmx_encode(s.doc.map.data(), PAGE_FILE, TMX_DATA_ZLIB, nullptr, s.doc.attrs.data())}, {NAMES_FILE, names_text(s)}};
}

// Copies the session of an earlier run, if there is one, into previous/ before it is replaced:
// only one that reads whole, as a generation of its own there.
const char* earlier_copy(const std::string& dir) {
    SessionFiles files;
    long number;
    int64_t written;
    if (!generation_newest(dir, &files, &number, &written)) return nullptr;
    if (const char* why = own_dir(dir, "previous")) return why;
    return generation_write(path_in(dir, "previous"), files);
}

// Writes the session as a new generation; on the worker thread it touches nothing but `s` and the
// disk. An exception (memory that is not there) is a write that failed: on the worker it would end
// the program, at shut-down the run.
const char* files_write(const std::string& dir, const State& s, bool copy_earlier) {
    try {
        if (copy_earlier)
            if (const char* why = earlier_copy(dir)) return why;
        const SessionFiles files = session_files(s);
        if (files[0].bytes.empty()) return WRITE_ERROR;
        return generation_write(dir, files);
    } catch (const std::exception&) {
        return WRITE_ERROR;
    }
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

// The file `name` of a session's files, or nullptr.
const std::string* file_in(const SessionFiles& files, const char* name) {
    for (const SessionFile& f : files)
        if (f.name == name) return &f.bytes;
    return nullptr;
}

// Enters `path`, also one too long for the system to take at once (one part at a time then).
int dir_enter(const std::string& path) {
    if (change_dir(path.c_str()) == 0) return 0;
    if (errno != ENAMETOOLONG || path[0] != '/') return -1;
    int back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool entered = change_dir("/") == 0;
    for (size_t at = 1; entered && at < path.size();) {
        size_t end = std::min(path.find('/', at), path.size());
        if (end > at) entered = change_dir(path.substr(at, end - at).c_str()) == 0;
        at = end + 1;
    }
    if (!entered && back >= 0 && fchdir(back) != 0) entered = false;
    if (back >= 0) close(back);
    return entered ? 0 : -1;
}

// Puts the session held in `files` back into the editor: APPLIED; DAMAGED or NEWER (a file of a
// newer version than this program's, which it does not read), with what is wrong in *why (the
// file, and the reason), and then nothing has changed. A session that came back may leave a line
// in *note: its directory cannot be entered.
enum Applied { APPLIED, DAMAGED, NEWER };
Applied session_apply(const SessionFiles& files, std::string* why, std::string* note) {
    const std::string *names = file_in(files, NAMES_FILE), *tmx = file_in(files, MAP_FILE),
                      *png = file_in(files, PAGE_FILE);
    PageFile file;
    std::string directory;
    bool unsaved;
    int console;
    const long version = names ? names_version(*names) : -1;
    if (version > SESSION_VERSION) {
        *why = std::string(NAMES_FILE) + ": " + FORMAT_NEWER + ", version " + std::to_string(version) +
               " where this veldine reads " + std::to_string(SESSION_VERSION);
        return NEWER;
    }
    std::vector<KnownFile> known;
    if (version < 0 || names->empty() || names->size() > NAMES_LIMIT ||
        !names_parse(*names, &file, &directory, &unsaved, &console, &known)) {
        *why = NAMES_FILE;
        return DAMAGED;
    }
    std::vector<uint16_t> cells(MAP_SIZE * MAP_SIZE);
    std::vector<uint8_t> attrs(MAP_SIZE * MAP_SIZE);
    std::string map_text = tmx ? *tmx : "";   // parsed in place
    TmxResult map = tmx ? tmx_decode((uint8_t*)map_text.data(), map_text.size(), cells.data(), attrs.data()) : TmxResult{};
    if (!tmx || map.reason) {
        *why = std::string(MAP_FILE) + ": " + (tmx ? map.reason : "missing");
        return tmx && map.reason == FORMAT_NEWER ? NEWER : DAMAGED;
    }
    // The page and its colours come back index for index: page.png holds the UI colours in its
    // entries 240..255, as every picture written here does.
    static Picture page;
    FileBytes page_bytes(png ? (const uint8_t*)png->data() : nullptr, png ? png->size() : 0);
    if (const char* refused = png ? picture_decode(&page_bytes, PAGE_FILE, PICTURES_ANY, &page) : "missing") {
        *why = std::string(PAGE_FILE) + ": " + refused;
        return DAMAGED;
    }
    std::memcpy(pattern_map, cells.data(), sizeof pattern_map);
    std::memcpy(cell_attrs, attrs.data(), sizeof cell_attrs);
    map_all_changed();
    page_load(page, file, true);
    known_files = known;
    resumed_unsaved = unsaved;
    if (host_options.target.empty()) console_current = console;   // --target given wins
    if (directory.empty() || dir_enter(directory) != 0) {
        const std::string home = home_directory();
        const bool at_home = !home.empty() && change_dir(home.c_str()) == 0;
        char* cwd = getcwd(nullptr, 0);
        *note = "the session came back, but its directory " + (directory.empty() ? "(unknown)" : directory) +
                " cannot be entered; the browser starts in " + (at_home ? "the home directory " : "") +
                (cwd ? cwd : "?");
        std::free(cwd);
    }
    return APPLIED;
}

// The line that says a session of a newer version is left alone.
std::string newer_message(const std::string& dir, const std::string& why) {
    return "the session in " + dir + " was kept by a newer veldine (" + why + "): not resumed; it goes to " +
           path_in(dir, "previous") + " before this run keeps its own";
}

// Resumes the newest generation of `dir` that comes back whole, falling back to the one before
// it; false when none does. A generation of a newer version ends the search: the one before it
// would bring back older work in its place. *message gets the lines to show either way, and
// *newer says whether a newer version stopped it.
bool session_read(const std::string& dir, std::string* message, bool* newer) {
    const std::vector<long> numbers = generations_of(dir);
    if (numbers.empty()) {
        // Or a session kept flat, before there were generations.
        SessionFiles flat;
        std::string why;
        if (!flat_session_read(dir, &flat)) {
            *message = "no session to resume in " + dir;
            return false;
        }
        const Applied applied = session_apply(flat, &why, message);
        if (applied == APPLIED) return true;
        *newer = applied == NEWER;
        *message = *newer ? newer_message(dir, why) : "the session in " + dir + " is damaged (" + why + ")";
        return false;
    }
    std::string first_fault;
    for (long number : numbers) {
        SessionFiles files;
        int64_t written;
        std::string why = generation_read(dir, number, &files, &written), note;
        const Applied applied = why.empty() ? session_apply(files, &why, &note) : DAMAGED;
        if (applied == NEWER) {
            *newer = true;
            *message = newer_message(dir, why);
            return false;
        }
        if (applied == APPLIED) {
            if (!first_fault.empty())
                *message = "the newest session in " + dir + " is damaged (" + first_fault + "); resumed the one before it";
            if (!note.empty()) *message += (message->empty() ? "" : "\n") + note;
            return true;
        }
        if (first_fault.empty()) first_fault = why;
    }
    *message = "the session in " + dir + " is damaged (" + first_fault + ")";
    return false;
}

// What the choice of a directory needs of the session in `dir`.
SessionSummary session_summary(const std::string& dir) {
    SessionSummary summary;
    SessionFiles files;
    long number;
    PageFile file;
    std::string directory;
    int console;
    std::vector<KnownFile> known;
    const std::string* names = nullptr;
    if (generation_newest(dir, &files, &number, &summary.written) && (names = file_in(files, NAMES_FILE)) &&
        names_parse(*names, &file, &directory, &summary.unsaved, &console, &known)) {
        summary.found = true;
        summary.file = file.name + file.extension;
    }
    return summary;
}

}  // namespace

std::string session_claim() {
    SessionPlace place = session_place(session_summary);
    if (place.refused)
        return "the session in " + place.dir + " is in use by another running editor; not starting";
    session_dir = place.dir;
    session_lock = place.lock;
    session_picked = place.picked;
    session_held = place.held;
    session_said = place.said;
    session_work_kept = place.work_kept;
    if (!session_dir.empty()) store_sweep(session_dir);
    return "";
}

std::string session_start() {
    between_frames = session_between_frames;
    std::string message = session_said;
    bool resumed = false;
    if (session_work_kept) file_name_note("WORK KEPT");
    if (host_options.resume) {
        if (session_dir.empty() && !host_options.headless) {
            message += "no session to resume";
        } else if (session_dir.empty()) {
            message += "no session to resume: a headless run keeps one only with --session-dir";
        } else if (!session_picked && host_options.session_dir.empty()) {
            message += "no session to resume in " + session_default_dir() +
                      (session_held ? " that no running editor holds" : "");
        } else {
            if (session_picked) message += "resuming the session in " + session_dir + "\n";
            std::string read;
            bool newer = false;
            resumed = session_read(session_dir, &read, &newer);
            message += read;
            if (newer) file_name_note(FORMAT_NEWER);
        }
        if (!resumed) message += "; starting without it";
    }
    if (!session_dir.empty()) state_take(kept);
    // The history starts after this, and then takes the resumed work as unsaved (program start).
    kept.unsaved = resumed && resumed_unsaved;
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

bool session_resumed_unsaved() { return resumed_unsaved; }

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
    undo_checkpoint();   // a stroke still held ends with the run, so that it counts as unsaved work
    state_take(pending);
    const char* failure = nullptr;
    if (!(pending == kept)) {
        failure = files_write(session_dir, pending, !earlier_copied);
        written(failure);
    }
    store_unlock(session_lock);
    session_lock = LOCK_NONE;
    if (failure) return "the session could not be kept in " + session_dir + " (" + failure + ")";
    if (on_disk) return "session kept in " + session_dir;
    return "nothing changed, so no session was written to " + session_dir;
}

const char* session_write_now() {
    if (!started || session_dir.empty()) return nullptr;
    worker_join();
    state_take(pending);
    const char* failure = files_write(session_dir, pending, !earlier_copied);
    written(failure);
    return failure;
}

void session_reset() {
    worker_join();
    store_unlock(session_lock);
    session_lock = LOCK_NONE;
    session_picked = false;
    session_held = 0;
    session_said.clear();
    session_work_kept = false;
    directory_known.clear();
    resumed_unsaved = false;
    started = false;
    session_dir.clear();
    session_writes = 0;
    on_disk = earlier_copied = false;
    next_check_us = 0;
    worker_failure = nullptr;
}
static const StartValues session_start_values(session_reset);
