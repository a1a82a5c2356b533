#include "platform/services.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <strings.h>

#include "platform/host.h"

// The mouse driver works in quarter pixels horizontally.
static int driver_x = 350 * 4, driver_y = 20;
static int limit_x_min = 0, limit_x_max = 639 * 4, limit_y_min = 0, limit_y_max = 479;
static int buttons[3];
static int ratio_h = 8, ratio_v = 16;

static uint16_t key_queue[16];
static int key_head = 0, key_count = 0;
static int pending_scan = -1;

static void default_tick() {}
static tick_vector tick_handler_installed = default_tick;
static uint64_t tick_origin_us = 0, ticks_delivered = 0;
static bool tick_origin_set = false;

static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

int pointer_present() {
    if (host_fail.mouse) return 0;
    buttons[0] = buttons[1] = buttons[2] = 0;
    return 1;
}

void pointer_read(int32_t* x, int32_t* y, int32_t* left, int32_t* right, int32_t* middle) {
    *x = driver_x / 4;
    *y = driver_y;
    *left = buttons[BUTTON_LEFT];
    *right = buttons[BUTTON_RIGHT];
    *middle = buttons[BUTTON_MIDDLE];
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
    if (button >= 0 && button < 3) buttons[button] = down ? 1 : 0;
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
    key_count++;
}

int key_ready() { return key_count > 0 || pending_scan >= 0; }

int key_read() {
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    if (key_count == 0) return 0;
    uint16_t code = key_queue[key_head];
    key_head = (key_head + 1) % 16;
    key_count--;
    if (code >= 256) {
        pending_scan = (code - 256) & 0xFF;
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

uint32_t free_memory() { return host->free_memory(); }
void delay_ms(int ms) { host->delay(ms); }
int change_dir(const char* path) { return chdir(path) == 0 ? 0 : -1; }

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

int find_first(const char* pattern, int attrib, find_record* record) {
    record->matches.clear();
    record->next = 0;
    if (DIR* dir = opendir(".")) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (!pattern_matches(pattern, name)) continue;
            struct stat st;
            bool is_dir = stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            if (is_dir && !(attrib & ATTR_DIRECTORY)) continue;
            record->matches.emplace_back(name, is_dir ? ATTR_DIRECTORY : 0);
        }
        closedir(dir);
    }
    // A directory that was removed, or that can be entered but not read, lists nothing of its
    // own; it still keeps "." and "..", so the browser always has its way out.
    if (attrib & ATTR_DIRECTORY)
        for (const char* name : {".", ".."}) {
            bool listed = false;
            for (const auto& m : record->matches) listed = listed || m.first == name;
            if (!listed && pattern_matches(pattern, name)) record->matches.emplace_back(name, ATTR_DIRECTORY);
        }
    std::sort(record->matches.begin(), record->matches.end());
    return find_next(record);
}

int find_next(find_record* record) {
    if (record->next >= record->matches.size()) return -1;
    record->name = record->matches[record->next].first;
    record->attrib = record->matches[record->next].second;
    record->next++;
    return 0;
}

void services_reset() {
    driver_x = 350 * 4;
    driver_y = 20;
    limit_x_min = 0; limit_x_max = 639 * 4; limit_y_min = 0; limit_y_max = 479;
    buttons[0] = buttons[1] = buttons[2] = 0;
    ratio_h = 8; ratio_v = 16;
    key_head = key_count = 0;
    pending_scan = -1;
    tick_handler_installed = default_tick;
    tick_origin_us = ticks_delivered = 0;
    tick_origin_set = false;
}
