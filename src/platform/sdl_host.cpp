// The window host. SDL stays behind this file and sdl_keys.cpp: the rest of the program sees only
// the Host operations and the input the host feeds in.
#include "platform/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dirent.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/display.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/options.h"
#include "platform/present.h"

// ---------------------------------------------------------------------------------------------
// Modifier keys

// Shift, Ctrl and Alt are followed key by key rather than taken from SDL's modifier state, so
// that losing the focus (Alt+Tab away) can forget them.
struct ModifierKey {
    SDL_Scancode key;
    int mod;
};
static const ModifierKey modifier_keys[] = {
    {SDL_SCANCODE_LSHIFT, KEYMOD_SHIFT}, {SDL_SCANCODE_RSHIFT, KEYMOD_SHIFT},
    {SDL_SCANCODE_LCTRL, KEYMOD_CTRL},   {SDL_SCANCODE_RCTRL, KEYMOD_CTRL},
    {SDL_SCANCODE_LALT, KEYMOD_ALT},     {SDL_SCANCODE_RALT, KEYMOD_ALT},
};
constexpr int MODIFIER_KEYS = sizeof modifier_keys / sizeof modifier_keys[0];
static bool modifier_down[MODIFIER_KEYS];

// Returns true when the key was a modifier.
static bool modifier_event(SDL_Scancode key, bool down) {
    for (int i = 0; i < MODIFIER_KEYS; i++) {
        if (modifier_keys[i].key != key) continue;
        modifier_down[i] = down;
        host_shift(modifier_down[0] || modifier_down[1]);
        return true;
    }
    return false;
}

static int modifiers_now(Uint16 sdl_mod) {
    int mods = 0;
    for (int i = 0; i < MODIFIER_KEYS; i++)
        if (modifier_down[i]) mods |= modifier_keys[i].mod;
    // The locks are toggles the keyboard itself keeps; SDL reports them with every key.
    if (sdl_mod & KMOD_CAPS) mods |= KEYMOD_CAPS;
    if (sdl_mod & KMOD_NUM) mods |= KEYMOD_NUM;
    return mods;
}

// ---------------------------------------------------------------------------------------------
// Window and presentation
//
// Where the display has a GPU, an SDL renderer with vsync shows the screen as a streaming
// texture. Elsewhere (Xvfb, a desktop without GL acceleration) the host writes the scaled pixels
// straight into the window's own surface and hands the window system only the squares that
// changed. Either way a frame whose pixels and colours are as last shown is not shown again.

static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;   // the GPU way; null while the window surface is used
static SDL_Texture* texture = nullptr;
static uint32_t frame_pixels[SHOWN_W * SHOWN_H];   // staging for the texture

// What the window shows, to find what changed: its screen pixels and colour table, and the
// pixel value of each colour index in the window's format.
static uint8_t shown_pixels[SHOWN_W * SHOWN_H];
static uint8_t shown_table[768];
static uint32_t lookup[256];
static bool repaint = true;   // show everything again: new window, new size, uncovered, first frame
static SDL_Surface* shown_surface = nullptr;
constexpr int MAX_RECTS = 64;

// Where the picture lies in the window: an integer scale, centred, black bars around it. Window
// coordinates (events, warping) and the pixels drawn into (HiDPI) may differ by a factor.
struct Placement {
    int scale = 1, x = 0, y = 0;
    int pixels_w = SHOWN_W, pixels_h = SHOWN_H, window_w = SHOWN_W, window_h = SHOWN_H;
};
static Placement place;

static void place_picture(int pixels_w, int pixels_h) {
    place.scale = std::max(1, std::min(pixels_w / SHOWN_W, pixels_h / SHOWN_H));
    place.x = (pixels_w - SHOWN_W * place.scale) / 2;
    place.y = (pixels_h - SHOWN_H * place.scale) / 2;
    place.pixels_w = std::max(pixels_w, 1);
    place.pixels_h = std::max(pixels_h, 1);
    SDL_GetWindowSize(window, &place.window_w, &place.window_h);
    place.window_w = std::max(place.window_w, 1);
    place.window_h = std::max(place.window_h, 1);
}

// From the size of what is drawn into: the renderer's output, or the window's pixels.
static void place_in_window() {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0) SDL_GetWindowSizeInPixels(window, &w, &h);
    place_picture(w, h);
}

static int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Window coordinates to screen pixels. Over the bars they fall outside 0..639 x 0..479, and the
// pointer limits bring them back.
static void window_to_screen(int wx, int wy, int* x, int* y) {
    int px = (int)((int64_t)wx * place.pixels_w / place.window_w);
    int py = (int)((int64_t)wy * place.pixels_h / place.window_h);
    *x = floor_div(px - place.x, place.scale);
    *y = floor_div(py - place.y, place.scale);
}

// Frame pacing: a present that waits for vsync paces by itself; other frames, and every frame
// where vsync is not trusted, are held to 60 Hz deadlines counted from pace_base_us.
constexpr uint64_t SECOND_US = 1000000;
constexpr int FAST_PRESENTS_LIMIT = 30;
static bool vsync_trusted = false;
static bool presented_last_frame = false;
static int fast_presents = 0;
static uint64_t last_present_us = 0;
static uint64_t pace_base_us = 0;
static uint64_t paced_frames = 0;

static uint64_t clock_us() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

static void pace_restart(uint64_t now) {
    pace_base_us = now;
    paced_frames = 0;
}

static int window_scale() {
    if (host_options.scale > 0) return host_options.scale;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::clamp(std::min(usable.w / SHOWN_W, usable.h / SHOWN_H), 1, 3);
}

// Whether the X server can hand GPU buffers to its clients (DRI2, DRI3, or NVIDIA's own GLX),
// asked over the window's own connection. Xlib is SDL's already.
static bool x_server_offers_gpu() {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return true;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return true;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
    bool gpu = !query;
    int opcode, event, error;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) gpu = gpu || query(wm.info.x11.display, name, &opcode, &event, &error);
    dlclose(xlib);
    return gpu;
}

static bool gpu_device_present() {
    bool found = access("/dev/nvidia0", F_OK) == 0;
    if (DIR* dri = opendir("/dev/dri")) {
        while (dirent* e = readdir(dri)) found = found || std::strncmp(e->d_name, "renderD", 7) == 0;
        closedir(dri);
    }
    return found;
}

// Whether a GPU renderer is worth trying. Creating one loads GL and builds its shaders (tens of
// milliseconds and megabytes), and without a GPU it ends in Mesa's software rasteriser, which
// is slower than writing the window's pixels directly.
static bool gpu_likely() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return true;   // the user chose (SDL_RENDER_DRIVER)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) return x_server_offers_gpu();
    if (driver && std::strcmp(driver, "wayland") == 0) return gpu_device_present();
    return true;   // other drivers: SDL finds out
}

// Mesa's llvmpipe and friends claim acceleration and vsync but give neither.
static bool renderer_is_software_gl() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = (GetString)SDL_GL_GetProcAddress("glGetString");
    if (!get_string) return false;
    const char* name = (const char*)get_string(0x1F01);   // GL_RENDERER
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software") || std::strstr(name, "SWR"));
}

static void destroy_window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    shown_surface = nullptr;
}

static bool create_window() {
    int scale = window_scale();
    SDL_Rect at = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SHOWN_W * scale, SHOWN_H * scale};
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    // A full-screen window is also placed over the whole display, for when no window manager
    // is there to do it.
    if (host_options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_GetDisplayBounds(0, &at);
    }
    window = SDL_CreateWindow("Veldine", at.x, at.y, at.w, at.h, flags);
    if (!window) return false;
    SDL_SetWindowMinimumSize(window, SHOWN_W, SHOWN_H);
    return true;
}

// The window's surface takes the pixels directly when they are 32 bits wide.
static bool window_surface_usable() {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    return s && s->format->BytesPerPixel == 4;
}

static bool open_display() {
    if (window) return true;
    if (!create_window()) return false;
    if (gpu_likely()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // GL has made the window its own; a fresh one takes the pixels instead.
        if (renderer && renderer_is_software_gl()) {
            destroy_window();
            if (!create_window()) return false;
        }
    }
    if (!renderer && !window_surface_usable()) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, SHOWN_W, SHOWN_H);
        if (!texture) {
            destroy_window();
            return false;
        }
    }
    SDL_RendererInfo info;
    vsync_trusted = renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
                    (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
    // Typed text comes from the window system's input (a layout's own letters, dead keys).
    SDL_StartTextInput();
    place_in_window();
    repaint = true;
    presented_last_frame = false;
    fast_presents = 0;
    last_present_us = clock_us();
    pace_restart(last_present_us);
    // The program draws its own cursor into the surface.
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

static void close_display() {
    destroy_window();
    SDL_ShowCursor(SDL_ENABLE);
}

// ---------------------------------------------------------------------------------------------
// One frame

// A new colour table changes every pixel shown.
static void colours_follow(const SDL_PixelFormat* format) {
    const uint8_t* table = table_shown();
    if (!repaint && std::memcmp(shown_table, table, sizeof shown_table) == 0) return;
    std::memcpy(shown_table, table, sizeof shown_table);
    for (int i = 0; i < 256; i++) {
        uint32_t argb = present_argb(table + 3 * i);
        lookup[i] = format ? SDL_MapRGB(format, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255) : argb;
    }
    repaint = true;
}

// What is to be shown of `frame` (the surface, or a copy with a layer over it): everything, or the
// squares that changed. Brings `shown_pixels` up to date.
static int changes(const uint8_t* frame, ShownRect* rects) {
    if (!repaint) return present_changes(frame, shown_pixels, rects, MAX_RECTS);
    for (int y = 0; y < SHOWN_H; y++) std::memcpy(shown_pixels + y * SHOWN_W, frame + y * SURFACE_W, SHOWN_W);
    rects[0] = {0, 0, SHOWN_W, SHOWN_H};
    return 1;
}

// The GPU way: the changed squares go into the texture, and the whole picture is drawn again.
static bool renderer_present(const uint8_t* frame) {
    colours_follow(nullptr);
    ShownRect rects[MAX_RECTS];
    int n = changes(frame, rects);
    if (n == 0) return false;
    for (int i = 0; i < n; i++) {
        const ShownRect& r = rects[i];
        present_rect(frame, lookup, r, frame_pixels, SHOWN_W, 1);
        SDL_Rect area = {r.x, r.y, r.w, r.h};
        SDL_UpdateTexture(texture, &area, frame_pixels + r.y * SHOWN_W + r.x, SHOWN_W * sizeof(uint32_t));
    }
    SDL_Rect picture = {place.x, place.y, SHOWN_W * place.scale, SHOWN_H * place.scale};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &picture);
    SDL_RenderPresent(renderer);
    repaint = false;
    return true;
}

// The black bars around the picture; the picture itself is written whole over the rest.
static void bars_fill(SDL_Surface* s) {
    int right = place.x + SHOWN_W * place.scale, bottom = place.y + SHOWN_H * place.scale;
    const SDL_Rect bars[4] = {{0, 0, s->w, place.y},
                              {0, bottom, s->w, s->h - bottom},
                              {0, place.y, place.x, bottom - place.y},
                              {right, place.y, s->w - right, bottom - place.y}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, SDL_MapRGB(s->format, 0, 0, 0));
}

// The window surface: the changed squares are scaled into it and only they are sent.
static bool surface_present(const uint8_t* frame) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->format->BytesPerPixel != 4) return false;
    if (s != shown_surface || s->w != place.pixels_w || s->h != place.pixels_h) {
        shown_surface = s;
        place_picture(s->w, s->h);
        repaint = true;
    }
    // Smaller than the picture (a window manager that ignores the minimum size): nothing fits.
    if (s->w < SHOWN_W || s->h < SHOWN_H) return false;
    colours_follow(s->format);
    if (repaint) bars_fill(s);
    ShownRect rects[MAX_RECTS];
    int n = changes(frame, rects);
    if (n == 0) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    uint32_t* picture = (uint32_t*)((uint8_t*)s->pixels + (size_t)place.y * s->pitch) + place.x;
    SDL_Rect areas[MAX_RECTS];
    for (int i = 0; i < n; i++) {
        const ShownRect& r = rects[i];
        present_rect(frame, lookup, r, picture, s->pitch / 4, place.scale);
        areas[i] = {place.x + r.x * place.scale, place.y + r.y * place.scale, r.w * place.scale, r.h * place.scale};
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (repaint) SDL_UpdateWindowSurface(window);
    else SDL_UpdateWindowSurfaceRects(window, areas, n);
    repaint = false;
    return true;
}

static void pace(bool presented) {
    uint64_t now = clock_us();
    if (presented && vsync_trusted) {
        // A present that waits for the display takes most of a frame; a run of them that come
        // back at once (a hidden window, a driver that ignores vsync, a fast display) falls
        // back to the clock for good.
        bool quick = presented_last_frame && now - last_present_us < SECOND_US / 100;
        fast_presents = quick ? fast_presents + 1 : 0;
        last_present_us = now;
        presented_last_frame = true;
        pace_restart(now);
        if (fast_presents < FAST_PRESENTS_LIMIT) return;
        vsync_trusted = false;
    }
    presented_last_frame = presented;
    paced_frames++;
    uint64_t deadline = pace_base_us + paced_frames * SECOND_US / 60;
    if (now < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(deadline - now));
        return;
    }
    // Far behind (a stall, a slow step): count afresh rather than rush frames to catch up.
    if (now - deadline > SECOND_US / 10) pace_restart(now);
}

// SDL's button numbers, indexed by HostButton.
static const Uint8 sdl_buttons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};

static void mouse_to(int wx, int wy) {
    int x, y;
    window_to_screen(wx, wy, &x, &y);
    host_mouse_to(x, y);
}

static void mouse_button_event(const SDL_MouseButtonEvent& event) {
    mouse_to(event.x, event.y);
    for (int b = 0; b < 3; b++)
        if (sdl_buttons[b] == event.button) host_button(b, event.state == SDL_PRESSED);
}

// Nothing held can be seen released once the focus has gone, so it is let go now.
static void focus_lost() {
    std::fill(std::begin(modifier_down), std::end(modifier_down), false);
    host_shift(false);
    for (int b = 0; b < 3; b++) host_button(b, false);
}

static void pump_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            host_request_shutdown();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) host_request_shutdown();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus_lost();
            // The events after a new size land on the picture's new place.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) place_in_window();
            // What the window showed may be gone: uncovered, resized, shown again.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED)
                repaint = true;
            break;
        case SDL_KEYDOWN:
            if (!modifier_event(event.key.keysym.scancode, true)) {
                int code = sdl_key_code(event.key.keysym.scancode, modifiers_now(event.key.keysym.mod));
                if (code) host_key((uint16_t)code);
            }
            break;
        case SDL_TEXTINPUT:
            // Ctrl and the left Alt make commands; AltGr (the right Alt) types characters.
            if (!modifier_down[2] && !modifier_down[3] && !modifier_down[4]) host_text(event.text.text);
            break;
        case SDL_KEYUP:
            modifier_event(event.key.keysym.scancode, false);
            break;
        case SDL_MOUSEMOTION:
            mouse_to(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_button_event(event.button);
            break;
        case SDL_MOUSEWHEEL:
            // SDL counts away from the user as positive, unless the system flips the wheel.
            host_wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y);
            break;
        default:
            break;
        }
    }
}

// Start-up passes two frame boundaries (palette_clear's and palette_init's uploads) before the
// first frame that shows anything. Their colour tables are all black, so they are not drawn, and
// neither the display nor the clock is waited for: the window's first picture is the first one
// in colour, as soon as the program can draw it, and its surface is written once, not three times.
static constexpr uint64_t START_FRAMES = 2;

static bool table_black() {
    const uint8_t* table = table_shown();
    return std::all_of(table, table + 3 * 256, [](uint8_t v) { return v == 0; });
}

// For bench/whole_program.py: the monotonic time of the first present whose colour table is
// not all black, written once to the file VELDINE_FIRST_FRAME_FILE names.
static void first_colours_note() {
    static bool noted = false;
    if (noted) return;
    const char* name = SDL_getenv("VELDINE_FIRST_FRAME_FILE");
    if (!name || table_black()) return;
    noted = true;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* file = std::fopen(name, "w")) {
        std::fprintf(file, "%lld\n", (long long)now.tv_sec * 1000000000ll + now.tv_nsec);
        std::fclose(file);
    }
}

static void present() {
    bool starting = frame_count < START_FRAMES;
    bool presented = false;
    if (window && !(starting && repaint && table_black())) {
        const uint8_t* frame = frame_shown();
        presented = renderer ? renderer_present(frame) : surface_present(frame);
    }
    if (presented) first_colours_note();
    if (!starting) pace(presented);
    pump_events();
}

// ---------------------------------------------------------------------------------------------
// System services

static void delay(int ms) {
    if (ms > 0) SDL_Delay((Uint32)ms);
}

// Best effort: some compositors refuse to move the pointer. The platform layer has set the
// internal position already.
static void warp_pointer(int x, int y) {
    if (!window) return;
    int px = place.x + x * place.scale + place.scale / 2, py = place.y + y * place.scale + place.scale / 2;
    SDL_WarpMouseInWindow(window, (int)((int64_t)px * place.window_w / place.pixels_w),
                          (int)((int64_t)py * place.window_h / place.pixels_h));
}

// Available physical memory from /proc/meminfo. The status line asks on every poll; the file is
// read at most once a second.
static uint64_t memory_available() {
    unsigned long long kb = 0;
    bool found = false;
    if (FILE* file = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        while (!found && std::fgets(line, sizeof line, file))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
        std::fclose(file);
    }
    if (found) return kb * 1024;
    long pages = sysconf(_SC_AVPHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
    return pages > 0 && page_size > 0 ? (uint64_t)pages * (uint64_t)page_size : 0;
}

static uint32_t free_memory() {
    // The status line shows kilobytes in five digits.
    constexpr uint64_t cap = 99999ull * 1024;
    static uint64_t bytes = 0, read_at_us = 0;
    static bool read_once = false;
    uint64_t now = clock_us();
    if (!read_once || now - read_at_us >= 1000000) {
        bytes = memory_available();
        read_at_us = now;
        read_once = true;
    }
    return (uint32_t)std::min(bytes, cap);
}

static bool full_screen_toggle() {
    if (!window) return false;
    bool on = !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    repaint = true;
    return on;
}

static void title_set(const char* title) {
    if (window) SDL_SetWindowTitle(window, title);
}

static const Host sdl_host = {open_display, close_display, present,     clock_us,           delay,
                              warp_pointer, free_memory,   full_screen_toggle, title_set};

// The window systems a desktop names in the environment, in the order SDL itself prefers them.
// Only these are tried: SDL's other drivers either show nothing (offscreen, dummy), take over
// the console, or print their own complaints while they probe (Wayland without a runtime
// directory), and a program without a display should say so in one line of its own.
struct WindowSystem {
    const char* variable;   // set when a server of this kind is there
    const char* driver;
    const char* directory;  // the variable a relative name is found under, if any
};
static const WindowSystem window_systems[] = {
    {"DISPLAY", "x11", nullptr},
    {"WAYLAND_DISPLAY", "wayland", "XDG_RUNTIME_DIR"},
};

// SDL's input-method set-up asks D-Bus for the session bus. Where none is reachable, libdbus
// would start one (`dbus-launch --autolaunch`): a fork and exec that hold up the first frame, and
// a bus daemon left running after the editor has gone, for an input method that cannot be there
// without a bus. A bus is reachable when its address is given, when the runtime directory holds
// its socket, or when an earlier autolaunch left its address file under ~/.dbus.
static bool session_bus_reachable() {
    if (SDL_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return true;
    const char* home = SDL_getenv("HOME");
    bool launched = false;
    if (DIR* dir = home && *home ? opendir((std::string(home) + "/.dbus/session-bus").c_str()) : nullptr) {
        while (dirent* e = readdir(dir)) launched = launched || e->d_name[0] != '.';
        closedir(dir);
    }
    return launched;
}

// SDL_Init, with D-Bus pointed at an address that cannot exist while no session bus is
// reachable (SDL then does without it for the rest of the run); the environment is as it was
// afterwards.
static bool sdl_video_start() {
    bool unreachable = !session_bus_reachable();
    if (unreachable) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
    bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    if (unreachable) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return started;
}

static bool video_init(std::string* error) {
    // A driver the user names (the tests name the dummy one) is taken as given.
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (sdl_video_start()) return true;
        *error = std::string("cannot start the video driver: ") + SDL_GetError();
        return false;
    }
    std::string tried;
    for (const WindowSystem& system : window_systems) {
        const char* name = SDL_getenv(system.variable);
        if (!name || !*name) continue;
        bool reachable = !system.directory || name[0] == '/' || SDL_getenv(system.directory);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, system.driver);
        if (reachable && sdl_video_start()) return true;
        tried += std::string(tried.empty() ? "" : " or ") + system.variable + "=" + name;
    }
    *error = tried.empty() ? "no display found: set DISPLAY or run with --headless"
                           : "cannot open the display " + tried + ": set DISPLAY or run with --headless";
    return false;
}

bool sdl_host_start(std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The software renderer is the fallback from software GL; without this SDL would show its
    // frames through that same GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::string why;
    if (!video_init(&why)) {
        if (error) *error = why;
        return false;
    }
    // Keys come from scancodes; text input would only add events nobody reads.
    SDL_StopTextInput();
    std::fill(std::begin(modifier_down), std::end(modifier_down), false);
    host_shift(false);
    host_select(&sdl_host);
    return true;
}

void sdl_host_stop() {
    close_display();
    SDL_Quit();
}

uint32_t sdl_host_window_id() { return window ? SDL_GetWindowID(window) : 0; }

// Entry points of the window module, looked up by name when the program loads it.
extern "C" bool veldine_window_start(std::string* error) { return sdl_host_start(error); }
extern "C" void veldine_window_stop() { sdl_host_stop(); }
