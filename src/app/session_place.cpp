#include "app/session_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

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

}  // namespace

std::string session_default_dir() {
    std::string root;
    return default_dir(&root);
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
            *place = {dir, lock, false, true, place->held, ""};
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
    if (host_options.headless) return place;
    std::string root;
    const std::string base = default_dir(&root);
    if (base.empty()) {
        place.unkept = "the session cannot be kept: there is no home directory (HOME is not set and the "
                       "password database names none)";
        return place;
    }
    if (!is_directory(root)) {
        place.unkept = "the session cannot be kept: " + root + " does not exist (it would go in " + base + ")";
        return place;
    }
    if (host_options.resume && latest_free(base, &place)) return place;
    // The default directory, or where another editor holds it the first free numbered one.
    for (long n = 1;; n++) {
        place.dir = n == 1 ? base : base + "/" + std::to_string(n);
        place.lock = store_lock(place.dir);
        if (place.lock != LOCK_HELD || n == 1000) return place;
    }
}
