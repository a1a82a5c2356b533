#include "platform/services.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/host.h"
#include "platform/keys.h"
#include "platform/start_values.h"

// The mouse driver works in quarter pixels horizontally.
FILE* console_err = stderr;

static int driver_x, driver_y;
static int limit_x_min, limit_x_max, limit_y_min, limit_y_max;

// The buttons as the host feeds them. A press counts as seen once a pointer_read has reported the
// button down, however soon the button came up again: a click that begins and ends between two
// reads (a tap within one frame, or between the polls of a loop that waits two frames a pass)
// is still read as one press, then as the release. Presses that pile up unread wait in order,
// each with the place it was made.
constexpr int PRESSES_KEPT = 4;
struct ButtonFeed {
    bool down;         // as the host last said
    bool reported;     // what the last pointer_read gave
    int unread;        // presses not yet reported as down
    int press_x[PRESSES_KEPT], press_y[PRESSES_KEPT];   // where they were made, oldest first
};
static ButtonFeed buttons[3];
static int ratio_h, ratio_v;
static int wheel_notches;
static bool shift_down;

static uint16_t key_queue[16];
static std::string key_texts[16];   // the text each queued key typed, "" for none
static std::string typed;           // the text of the key key_read took last
static int key_head, key_count;
static int pending_scan;

static void default_tick() {}
static tick_vector tick_handler_installed;
static uint64_t tick_origin_us, ticks_delivered;
static bool tick_origin_set;

static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int pointer_present() {
    if (host_fail.mouse) return 0;
    for (ButtonFeed& b : buttons) b = ButtonFeed{};
    return 1;
}

// One button's state for this read. A press waiting behind one already reported shows the
// release between them first.
static int32_t button_read(ButtonFeed* b, int* at_x4, int* at_y) {
    bool now = b->down;
    if (b->unread > 0) {
        now = !b->reported;
        if (now) {
            *at_x4 = b->press_x[0];
            *at_y = b->press_y[0];
            b->unread--;
            for (int i = 0; i < b->unread; i++) {
                b->press_x[i] = b->press_x[i + 1];
                b->press_y[i] = b->press_y[i + 1];
            }
        }
    }
    b->reported = now;
    return now ? 1 : 0;
}

// A press reported now is reported where it was made, so a quick click lands where it was
// aimed even when the pointer has moved on since.
void pointer_read(int32_t* x, int32_t* y, int32_t* left, int32_t* right, int32_t* middle) {
    int x4 = driver_x, at_y = driver_y;
    *left = button_read(&buttons[BUTTON_LEFT], &x4, &at_y);
    *right = button_read(&buttons[BUTTON_RIGHT], &x4, &at_y);
    *middle = button_read(&buttons[BUTTON_MIDDLE], &x4, &at_y);
    *x = clamp(x4, limit_x_min, limit_x_max) / 4;
    *y = clamp(at_y, limit_y_min, limit_y_max);
}

void pointer_move(int x4, int y) {
    driver_x = clamp(x4, limit_x_min, limit_x_max);
    driver_y = clamp(y, limit_y_min, limit_y_max);
    host->warp_pointer(driver_x / 4, driver_y);
}

void pointer_limit(int x4_min, int x4_max, int y_min, int y_max) {
    limit_x_min = std::min(x4_min, x4_max);
    limit_x_max = std::max(x4_min, x4_max);
    limit_y_min = std::min(y_min, y_max);
    limit_y_max = std::max(y_min, y_max);
    driver_x = clamp(driver_x, limit_x_min, limit_x_max);
    driver_y = clamp(driver_y, limit_y_min, limit_y_max);
}

// Motion counts per pixel only matter to a relative mouse; the hosts report absolute positions.
void pointer_ratio(int h, int v) {
    ratio_h = h;
    ratio_v = v;
}

void host_mouse_to(int x, int y) {
    driver_x = clamp(x * 4, limit_x_min, limit_x_max);
    driver_y = clamp(y, limit_y_min, limit_y_max);
}

void host_button(int button, bool down) {
    if (button < 0 || button >= 3) return;
    ButtonFeed& b = buttons[button];
    if (down && !b.down && b.unread < PRESSES_KEPT) {
        b.press_x[b.unread] = driver_x;
        b.press_y[b.unread] = driver_y;
        b.unread++;
    }
    b.down = down;
}

// Held to a thousand notches either way, so no spin of a free-running wheel can overflow it.
void host_wheel(int notches) {
    constexpr int most = 1000;
    wheel_notches = clamp(wheel_notches + clamp(notches, -most, most), -most, most);
}

void host_shift(bool down) { shift_down = down; }
bool shift_held() { return shift_down; }

int mouse_wheel_take() {
    int n = wheel_notches;
    wheel_notches = 0;
    return n;
}

void host_pointer_limits(int* x_min, int* x_max, int* y_min, int* y_max) {
    *x_min = limit_x_min / 4;
    *x_max = limit_x_max / 4;
    *y_min = limit_y_min;
    *y_max = limit_y_max;
}

void host_key(uint16_t code) {
    if (key_count == 16) return;
    key_queue[(key_head + key_count) % 16] = code;
    key_texts[(key_head + key_count) % 16].clear();
    key_count++;
}

void host_text(const char* utf8) {
    if (!*utf8) return;
    if (key_count > 0) {
        std::string& last = key_texts[(key_head + key_count - 1) % 16];
        if (last.empty() && key_queue[(key_head + key_count - 1) % 16] != KEY_TEXT) {
            last = utf8;
            return;
        }
    }
    if (key_count == 16) return;
    host_key(KEY_TEXT);
    key_texts[(key_head + key_count - 1) % 16] = utf8;
}

const std::string& key_typed() { return typed; }

int key_ready() { return key_count > 0 || pending_scan >= 0; }

int key_read() {
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    if (key_count == 0) return 0;
    uint16_t code = key_queue[key_head];
    typed = key_texts[key_head];
    key_head = (key_head + 1) % 16;
    key_count--;
    if (code >= 256) {
        pending_scan = code - 256;   // past 255 for the program's own codes
        return 0;
    }
    return code;
}

tick_vector get_vector(int number) { return number == TICK_INTERRUPT ? tick_handler_installed : nullptr; }

void set_vector(int number, tick_vector handler) {
    if (number == TICK_INTERRUPT) tick_handler_installed = handler ? handler : default_tick;
}

void services_deliver_ticks() {
    uint64_t now = host->clock_us();
    if (!tick_origin_set) {
        tick_origin_us = now;
        tick_origin_set = true;
    }
    // 18.2065 ticks a second.
    uint64_t due = (now - tick_origin_us) * 182065 / 10000000000ull;
    while (ticks_delivered < due) {
        ticks_delivered++;
        tick_handler_installed();
    }
}

static std::string title_now;

void window_title_set(const std::string& title) {
    if (title == title_now) return;
    title_now = title;
    host->title_set(title.c_str());
}

const std::string& window_title() { return title_now; }

bool full_screen_toggle() { return host->full_screen_toggle(); }

uint32_t free_memory() { return host->free_memory(); }
uint64_t clock_now_us() { return host->clock_us(); }
void delay_ms(int ms) { host->delay(ms); }
int change_dir(const char* path) { return chdir(path) == 0 ? 0 : -1; }

std::string home_directory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

// "*.EXT" matches a name whose part after its last dot is EXT, regardless of case; "*." matches
// names with no dot, and "." and ".." as on DOS.
static bool pattern_matches(const char* pattern, const std::string& name) {
    if (std::strcmp(pattern, "*.") == 0)
        return name == "." || name == ".." || name.find('.') == std::string::npos;
    if (std::strncmp(pattern, "*.", 2) == 0) {
        size_t dot = name.rfind('.');
        return dot != std::string::npos && dot != 0 && strcasecmp(name.c_str() + dot + 1, pattern + 2) == 0;
    }
    return std::strcmp(pattern, "*") == 0 || std::strcmp(pattern, "*.*") == 0 || name == pattern;
}

// Whether a directory entry names a directory. The type the directory gives is taken as it is;
// only where the file system gives none, or for a link, whose target decides, is the entry asked.
// A link that leads nowhere is a plain entry.
static bool entry_is_dir(DIR* dir, const dirent* e) {
    if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) return e->d_type == DT_DIR;
    struct stat st;
    return fstatat(dirfd(dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Sorts entries by name in byte order. A large directory's names are compared through a key of
// their first eight bytes first, so most comparisons are one integer comparison and the
// entries themselves are moved only once, into their places.
static void sort_by_name(std::vector<std::pair<std::string, uint8_t>>& entries) {
    struct Key {
        uint64_t head;   // the name's first 8 bytes, big-endian, 0 after its end
        uint32_t index;
    };
    std::vector<Key> keys(entries.size());
    for (uint32_t i = 0; i < keys.size(); i++) {
        const std::string& name = entries[i].first;
        uint64_t head = 0;
        for (size_t k = 0; k < 8; k++) head = head << 8 | (k < name.size() ? static_cast<uint8_t>(name[k]) : 0);
        keys[i] = {head, i};
    }
    std::sort(keys.begin(), keys.end(), [&entries](const Key& a, const Key& b) {
        if (a.head != b.head) return a.head < b.head;
        return entries[a.index].first < entries[b.index].first;
    });
    std::vector<std::pair<std::string, uint8_t>> sorted;
    sorted.reserve(entries.size());
    for (const Key& key : keys) sorted.push_back(std::move(entries[key.index]));
    entries.swap(sorted);
}

int find_first(const char* pattern, int attrib, find_record* record) {
    record->entries.clear();
    bool dot = false, dot_dot = false;
    if (DIR* dir = opendir(".")) {
        while (dirent* e = readdir(dir)) {
            record->entries.emplace_back(e->d_name, entry_is_dir(dir, e) ? ATTR_DIRECTORY : 0);
            dot = dot || std::strcmp(e->d_name, ".") == 0;
            dot_dot = dot_dot || std::strcmp(e->d_name, "..") == 0;
        }
        closedir(dir);
    }
    // A directory that was removed, or that can be entered but not read, lists nothing of its
    // own; it still keeps "." and "..", so the browser always has its way out.
    if (!dot) record->entries.emplace_back(".", ATTR_DIRECTORY);
    if (!dot_dot) record->entries.emplace_back("..", ATTR_DIRECTORY);
    sort_by_name(record->entries);
    return find_again(pattern, attrib, record);
}

int find_again(const char* pattern, int attrib, find_record* record) {
    record->pattern = pattern;
    record->wanted = attrib;
    record->next = 0;
    return find_next(record);
}

int find_next(find_record* record) {
    while (record->next < record->entries.size()) {
        const auto& [name, attr] = record->entries[record->next++];
        if ((attr & ATTR_DIRECTORY) && !(record->wanted & ATTR_DIRECTORY)) continue;
        if (!pattern_matches(record->pattern.c_str(), name)) continue;
        record->name = name;
        record->attrib = attr;
        return 0;
    }
    return -1;
}

void services_reset() {
    driver_x = 350 * 4;
    driver_y = 20;
    limit_x_min = 0; limit_x_max = 639 * 4; limit_y_min = 0; limit_y_max = 479;
    for (ButtonFeed& b : buttons) b = ButtonFeed{};
    ratio_h = 8; ratio_v = 16;
    wheel_notches = 0;
    shift_down = false;
    key_head = key_count = 0;
    for (std::string& t : key_texts) t.clear();
    typed.clear();
    pending_scan = -1;
    tick_handler_installed = default_tick;
    tick_origin_us = ticks_delivered = 0;
    tick_origin_set = false;
    title_now.clear();
}
static const StartValues services_start_values(services_reset);
