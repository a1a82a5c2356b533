#include "app/session_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "app/session_store.h"
#include "platform/options.h"
#include "platform/services.h"

namespace {

std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The default directory, and in *root the directory above it that must be there already: the
// editor makes only what lies below it, never a home directory or anything above one. A relative
// XDG_STATE_HOME is to be ignored, as the base directory rules say; XDG_STATE_HOME itself is
// made only when it lies below an existing home.
std::string default_dir(std::string* root) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string home = without_trailing_slash(home_directory());
    if (state && state[0] == '/') {
        const std::string dir = without_trailing_slash(state);
        const std::string below = home == "/" ? home : home + "/";
        *root = !home.empty() && dir.compare(0, below.size(), below) == 0 && is_directory(home) ? home : dir;
        return dir + "/veldine";
    }
    *root = home;
    return home.empty() ? "" : home + "/.local/state/veldine";
}

// A relative name means the directory started in, as the file browser moves on.
std::string absolute(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    char* cwd = getcwd(nullptr, 0);
    std::string path = cwd ? std::string(cwd) + "/" + dir : dir;
    std::free(cwd);
    return path;
}

// Sessions holding unsaved work that plain starts leave alone; past these the oldest is replaced
// (and so copied into its previous/ first).
constexpr size_t KEPT_UNSAVED = 8;

// Session n of the default directory: 1 is the directory itself, n > 1 its n/.
std::string numbered(const std::string& base, long n) { return n == 1 ? base : base + "/" + std::to_string(n); }

// One of the default directory's sessions that no running editor held when it was looked at.
struct FreeSession {
    long number;
    SessionSummary summary;
};

// The order the sessions are offered in: the one written last first.
bool written_later(const FreeSession& a, const FreeSession& b) { return a.summary.written > b.summary.written; }

// The default directory's sessions that no running editor holds, each looked at under its lock,
// let go again; *held counts those passed over.
std::vector<FreeSession> free_sessions(const std::string& base, SessionSummaryReader summary, int* held) {
    std::vector<long> numbers = numbered_dirs(base);
    numbers.insert(numbers.begin(), 1);
    std::vector<FreeSession> sessions;
    for (long n : numbers) {
        const int lock = store_lock(numbered(base, n));
        if (lock == LOCK_HELD) {
            (*held)++;
            continue;
        }
        sessions.push_back({n, summary(numbered(base, n))});
        store_unlock(lock);
    }
    return sessions;
}

// Those holding unsaved work, the newest first.
std::vector<FreeSession> unsaved_of(const std::vector<FreeSession>& sessions) {
    std::vector<FreeSession> unsaved;
    for (const FreeSession& f : sessions)
        if (f.summary.found && f.summary.unsaved) unsaved.push_back(f);
    std::stable_sort(unsaved.begin(), unsaved.end(), written_later);
    return unsaved;
}

// "2: NONAME.PCX, 2027-01-03 18:30:12, in BASE/2": the session's number, its page's file name and
// when it was written (local time).
std::string described(const std::string& base, const FreeSession& f) {
    const time_t seconds = (time_t)(f.summary.written / 1000000000);
    tm parts{};
    char text[32] = "?";
    if (localtime_r(&seconds, &parts)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return std::to_string(f.number) + ": " + f.summary.file + ", " + text + ", in " + numbered(base, f.number);
}

// Takes session n's lock for `place`; false when a running editor holds it.
bool take(const std::string& base, long n, SessionPlace* place) {
    const int lock = store_lock(numbered(base, n));
    if (lock == LOCK_HELD) return false;
    place->dir = numbered(base, n);
    place->lock = lock;
    return true;
}

// --resume: session N, refused while a running editor holds it; or, of the free ones, listed on
// standard error, the newest holding unsaved work, else the one written last. False when there is
// none to take.
bool resume_place(const std::string& base, SessionSummaryReader summary, SessionPlace* place) {
    place->picked = true;
    if (host_options.resume_number) {
        if (host_options.resume_number > 1 && !is_directory(numbered(base, host_options.resume_number))) {
            place->said = "there is no session " + std::to_string(host_options.resume_number) + " (" +
                          numbered(base, host_options.resume_number) + ")\n";
            place->picked = false;
            return false;
        }
        place->refused = !take(base, host_options.resume_number, place);
        if (place->refused) place->dir = numbered(base, host_options.resume_number);
        return true;
    }
    const std::vector<FreeSession> sessions = free_sessions(base, summary, &place->held);
    std::vector<FreeSession> candidates = unsaved_of(sessions);
    if (!candidates.empty()) {
        place->said = "sessions holding unsaved work, the newest first (--resume=N takes session N):\n";
        for (const FreeSession& f : candidates)
            place->said += "  " + described(base, f) + "\n";
    }
    std::vector<FreeSession> written;
    for (const FreeSession& f : sessions)
        if (f.summary.found) written.push_back(f);
    std::stable_sort(written.begin(), written.end(), written_later);
    candidates.insert(candidates.end(), written.begin(), written.end());
    for (const FreeSession& f : candidates)
        if (take(base, f.number, place)) return true;
    place->picked = false;
    return false;
}

// A plain start: the default directory, or the first numbered one after it that no running
// editor holds and that holds no unsaved work; that work is left alone, and said so.
void plain_place(const std::string& base, SessionSummaryReader summary, SessionPlace* place) {
    int held = 0;
    const std::vector<FreeSession> unsaved = unsaved_of(free_sessions(base, summary, &held));
    auto holds_unsaved = [&](long n) {
        return std::any_of(unsaved.begin(), unsaved.end(), [n](const FreeSession& f) { return f.number == n; });
    };
    const bool full = unsaved.size() >= KEPT_UNSAVED;
    const long oldest = unsaved.empty() ? 1 : unsaved.back().number;
    for (long n = full ? oldest : 1;; n++) {
        if (!full && holds_unsaved(n) && n < 1000) continue;
        if (take(base, n, place) || n >= 1000) break;
    }
    if (unsaved.empty()) return;
    place->work_kept = true;
    place->said += unsaved.size() == 1
                      ? "unsaved work is kept in session " + described(base, unsaved.front()) +
                            "; veldine --resume brings it back\n"
                      : "unsaved work is kept in " + std::to_string(unsaved.size()) + " sessions, the newest session " +
                            described(base, unsaved.front()) + "; veldine --resume lists them and brings the newest back\n";
    if (full && place->dir == numbered(base, oldest))
        place->said += std::to_string(unsaved.size()) + " sessions hold unsaved work: the oldest, session " +
                       described(base, unsaved.back()) + ", goes to " + place->dir +
                       "/previous as this run's session replaces it\n";
}

}  // namespace

std::string session_default_dir() {
    std::string root;
    return default_dir(&root);
}

SessionPlace session_place(SessionSummaryReader summary) {
    SessionPlace place;
    if (!host_options.session_dir.empty()) {
        place.dir = absolute(host_options.session_dir);
        place.lock = store_lock(place.dir);
        place.refused = place.lock == LOCK_HELD;
        return place;
    }
    if (host_options.headless) return place;
    std::string root;
    const std::string base = default_dir(&root);
    if (base.empty()) {
        place.said = "the session cannot be kept: there is no home directory (HOME is not set and the "
                     "password database names none)\n";
        return place;
    }
    if (!is_directory(root)) {
        place.said = "the session cannot be kept: " + root + " does not exist (it would go in " + base + ")\n";
        return place;
    }
    if (!(host_options.resume && resume_place(base, summary, &place))) plain_place(base, summary, &place);
    return place;
}
