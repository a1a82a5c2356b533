// Input and system services: mouse, keyboard, timer tick, memory, delay, directories.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Mouse. The driver's horizontal unit is a quarter pixel: pointer_limit and pointer_move take x*4,
// pointer_read gives x/4.
int pointer_present();
void pointer_read(int32_t* x, int32_t* y, int32_t* left, int32_t* right, int32_t* middle);
void pointer_move(int x4, int y);
void pointer_limit(int x4_min, int x4_max, int y_min, int y_max);
void pointer_ratio(int h, int v);

// Mouse wheel: the notches turned since the last call (positive towards the user, down the
// list), which are then forgotten.
int mouse_wheel_take();

// Whether Shift is held as the window system reports it (false once the window lost the focus).
bool shift_held();

// Keyboard: key_read gives the key byte, or 0 and then the scan code for an extended key.
int key_ready();
int key_read();
// The text the key key_read took last typed (host_text), "" for none.
const std::string& key_typed();

// Timer tick, about 18.2 a second, delivered to the handler installed on vector 0x1C.
using tick_vector = void (*)();
constexpr int TICK_INTERRUPT = 0x1C;
tick_vector get_vector(int number);
void set_vector(int number, tick_vector handler);

// The window: its title, handed to the host only when it changes, and full screen on and off
// (the new state).
void window_title_set(const std::string& title);
const std::string& window_title();
bool full_screen_toggle();

// The editor's lines on standard error while it runs (where the session is kept, why a write
// failed); tests point it at memory.
extern FILE* console_err;

// System.
uint32_t free_memory();
// Microseconds on the host's monotonic clock (the simulated one in a headless run).
uint64_t clock_now_us();
void delay_ms(int ms);
int change_dir(const char* path);
// The user's home directory: $HOME when it is an absolute name, else the password database's
// entry for the user; "" when neither gives one.
std::string home_directory();

constexpr int ATTR_DIRECTORY = 16;
struct find_record {
    uint8_t attrib;
    std::string name;
    // search state: the directory as find_first read it, in byte order, and where the search is
    std::vector<std::pair<std::string, uint8_t>> entries;
    std::string pattern;
    int wanted;
    size_t next;
};
int find_first(const char* pattern, int attrib, find_record* record);
int find_next(find_record* record);
// A new search, with its own pattern and attributes, over the entries that the record's last
// find_first read: a second search of the same listing without reading the directory again.
int find_again(const char* pattern, int attrib, find_record* record);

void services_reset();

// Called at every frame boundary: runs the installed tick handler once for every tick that came
// due on the host's clock since the last call.
void services_deliver_ticks();
