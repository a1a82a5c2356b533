#include "app/session_place.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "app/session_store.h"
#include "platform/options.h"

std::string session_default_dir() {
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && state[0] == '/') return std::string(state) + "/veldine";
    if (home && home[0] == '/') return std::string(home) + "/.local/state/veldine";
    return "";
}

// A relative name means the directory started in, as the file browser moves on.
static std::string absolute(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    char* cwd = getcwd(nullptr, 0);
    std::string path = cwd ? std::string(cwd) + "/" + dir : dir;
    std::free(cwd);
    return path;
}

// Of the default directory's sessions that no running editor holds, the one written last, locked;
// false when there is none.
static bool latest_free(const std::string& base, SessionPlace* place) {
    std::vector<std::string> dirs = {base};
    for (long n : numbered_dirs(base)) dirs.push_back(base + "/" + std::to_string(n));
    int64_t best_time = 0;
    for (const std::string& dir : dirs) {
        int lock = store_lock(dir);
        if (lock == LOCK_HELD) {
            place->held++;
            continue;
        }
        SessionFiles files;
        long number;
        int64_t written;
        if (generation_newest(dir, &files, &number, &written) && (!place->picked || written > best_time)) {
            store_unlock(place->lock);
            *place = {dir, lock, false, true, place->held};
            best_time = written;
        } else {
            store_unlock(lock);
        }
    }
    return place->picked;
}

SessionPlace session_place() {
    SessionPlace place;
    if (!host_options.session_dir.empty()) {
        place.dir = absolute(host_options.session_dir);
        place.lock = store_lock(place.dir);
        place.refused = place.lock == LOCK_HELD;
        return place;
    }
    const std::string base = host_options.headless ? "" : session_default_dir();
    if (base.empty()) return place;
    if (host_options.resume && latest_free(base, &place)) return place;
    // The default directory, or where another editor holds it the first free numbered one.
    for (long n = 1;; n++) {
        place.dir = n == 1 ? base : base + "/" + std::to_string(n);
        place.lock = store_lock(place.dir);
        if (place.lock != LOCK_HELD || n == 1000) return place;
    }
}
