#include "platform/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

// The module's entry points (src/platform/sdl_host.cpp).
using StartEntry = bool (*)(std::string*);
using StopEntry = void (*)();
static StopEntry stop_entry = nullptr;

// The directory of the running program, with its trailing slash.
static std::string program_directory() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    std::string p(path, (size_t)n);
    return p.substr(0, p.rfind('/') + 1);
}

#ifndef VELDINE_MODULE_DIR
#define VELDINE_MODULE_DIR "../lib/veldine"
#endif

// An installed program finds the module in its library directory, VELDINE_MODULE_DIR from the
// program's own (the build says where that is); in the build tree the module is beside it.
static std::string module_path() {
    std::string dir = program_directory();
    std::string installed = dir + VELDINE_MODULE_DIR "/veldine-window.so";
    return access(installed.c_str(), F_OK) == 0 ? installed : dir + "veldine-window.so";
}

bool window_host_start(std::string* error) {
    std::string path = module_path();
    // The module's undefined names are the program's own (it is linked with its names exported),
    // bound as it loads (it is linked with -z now), so a mismatch fails here. The libraries SDL
    // brings bind theirs lazily: most of their functions are never called.
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    auto start = module ? reinterpret_cast<StartEntry>(dlsym(module, "veldine_window_start")) : nullptr;
    auto stop = module ? reinterpret_cast<StopEntry>(dlsym(module, "veldine_window_stop")) : nullptr;
    if (!start || !stop) {
        const char* why = dlerror();
        *error = "cannot load the window host: " + std::string(why ? why : path.c_str());
        if (module) dlclose(module);
        return false;
    }
    // Once started the module stays loaded to the end: SDL leaves handlers behind it.
    if (!start(error)) return false;
    stop_entry = stop;
    return true;
}

void window_host_stop() {
    if (stop_entry) stop_entry();
    stop_entry = nullptr;
}
