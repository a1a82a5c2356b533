// The window host under SDL's dummy video driver: events pushed into SDL's queue come out as the
// platform layer's keys, pointer positions and buttons after one present.
#include "platform/frame.h"
#include "platform/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/keys.h"
#include "platform/options.h"
#include "platform/services.h"
#include "support/e2e.h"

namespace {

class SdlHost : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }

    void TearDown() override {
        sdl_host_stop();
        host_options = HostOptions{};
        SDL_ResetHints();
    }

    void open(int scale) {
        host_options.scale = scale;
        std::string error;
        ASSERT_TRUE(sdl_host_start(&error)) << error;
        ASSERT_TRUE(host->open_display());
        ASSERT_NE(sdl_host_window_id(), 0u);
        pointer_limit(0, 639 * 4, 0, 479);
    }

    static void push_key(SDL_Scancode key, bool down, Uint16 locks = 0, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = sdl_host_window_id();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(key);
        event.key.keysym.mod = locks;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void push_window_event(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = sdl_host_window_id();
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // Window coordinates, as the window system reports them.
    static void push_motion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = sdl_host_window_id();
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void push_button(Uint8 button, bool down, int x, int y) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = sdl_host_window_id();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // Presents one frame, which takes in the pending events, and returns the keys queued, joined
    // as the poll joins them.
    static std::vector<int> frame_keys() {
        host->present();
        std::vector<int> keys;
        while (key_ready()) {
            int k = key_read();
            if (k == 0) k = 256 + key_read();
            keys.push_back(k);
        }
        return keys;
    }

    struct Pointer {
        int32_t x, y, left, right, middle;
    };
    static Pointer frame_pointer() {
        host->present();
        Pointer p{};
        pointer_read(&p.x, &p.y, &p.left, &p.right, &p.middle);
        return p;
    }
};

struct KeyCase {
    const char* name;
    std::vector<SDL_Scancode> held;   // modifier keys pressed first, released after
    SDL_Scancode key;
    Uint16 locks;
    int code;
};

const KeyCase key_cases[] = {
    // Every key the program acts on.
    {"Tab", {}, SDL_SCANCODE_TAB, 0, KEY_TAB},
    {"Enter", {}, SDL_SCANCODE_RETURN, 0, KEY_ENTER},
    {"Esc", {}, SDL_SCANCODE_ESCAPE, 0, KEY_ESC},
    {"Space", {}, SDL_SCANCODE_SPACE, 0, KEY_SPACE},
    {"Grave", {}, SDL_SCANCODE_GRAVE, 0, KEY_GRAVE},
    {"Tilde", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_GRAVE, 0, KEY_TILDE},
    {"Shift+Tab", {SDL_SCANCODE_RSHIFT}, SDL_SCANCODE_TAB, 0, KEY_SHIFT_TAB},
    {"Alt+L", {SDL_SCANCODE_LALT}, SDL_SCANCODE_L, 0, KEY_ALT_L},
    {"Alt+X", {SDL_SCANCODE_LALT}, SDL_SCANCODE_X, 0, KEY_ALT_X},
    {"right Alt+X", {SDL_SCANCODE_RALT}, SDL_SCANCODE_X, 0, KEY_ALT_X},
    {"F1", {}, SDL_SCANCODE_F1, 0, KEY_F1},
    {"F2", {}, SDL_SCANCODE_F2, 0, KEY_F2},
    {"F3", {}, SDL_SCANCODE_F3, 0, KEY_F3},
    {"F4", {}, SDL_SCANCODE_F4, 0, KEY_F4},
    {"F8", {}, SDL_SCANCODE_F8, 0, KEY_F8},
    {"F10", {}, SDL_SCANCODE_F10, 0, KEY_F10},
    {"Up", {}, SDL_SCANCODE_UP, 0, KEY_UP},
    {"Left", {}, SDL_SCANCODE_LEFT, 0, KEY_LEFT},
    {"Right", {}, SDL_SCANCODE_RIGHT, 0, KEY_RIGHT},
    {"Down", {}, SDL_SCANCODE_DOWN, 0, KEY_DOWN},
    {"Del", {}, SDL_SCANCODE_DELETE, 0, KEY_DEL},
    {"Alt+F1", {SDL_SCANCODE_LALT}, SDL_SCANCODE_F1, 0, KEY_ALT_F1},
    {"Alt+F2", {SDL_SCANCODE_LALT}, SDL_SCANCODE_F2, 0, KEY_ALT_F2},
    // The keys named for the commands to come.
    {"Alt+S", {SDL_SCANCODE_LALT}, SDL_SCANCODE_S, 0, KEY_ALT_S},
    {"Ctrl+S", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 0, KEY_CTRL_S},
    {"Ctrl+O", {SDL_SCANCODE_RCTRL}, SDL_SCANCODE_O, 0, KEY_CTRL_O},
    {"Ctrl+Z", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_Z, 0, KEY_CTRL_Z},
    {"Ctrl+Y", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_Y, 0, KEY_CTRL_Y},
    {"Backspace", {}, SDL_SCANCODE_BACKSPACE, 0, KEY_BACKSPACE},
    {"PageUp", {}, SDL_SCANCODE_PAGEUP, 0, KEY_PAGE_UP},
    {"PageDown", {}, SDL_SCANCODE_PAGEDOWN, 0, KEY_PAGE_DOWN},
    {"Home", {}, SDL_SCANCODE_HOME, 0, KEY_HOME},
    {"End", {}, SDL_SCANCODE_END, 0, KEY_END},
    // Plain ASCII with and without Shift, by position on a US keyboard.
    {"a", {}, SDL_SCANCODE_A, 0, 'a'},
    {"Shift+a", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_A, 0, 'A'},
    {"5", {}, SDL_SCANCODE_5, 0, '5'},
    {"Shift+5", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_5, 0, '%'},
    {"=", {}, SDL_SCANCODE_EQUALS, 0, '='},
    {"Shift+=", {SDL_SCANCODE_RSHIFT}, SDL_SCANCODE_EQUALS, 0, '+'},
    {"Shift+/", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_SLASH, 0, '?'},
    {"Shift+'", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_APOSTROPHE, 0, '"'},
    // Caps Lock shifts letters only; Shift undoes it.
    {"Caps a", {}, SDL_SCANCODE_A, KMOD_CAPS, 'A'},
    {"Caps Shift+a", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_A, KMOD_CAPS, 'a'},
    {"Caps 5", {}, SDL_SCANCODE_5, KMOD_CAPS, '5'},
    // Other keys as the BIOS gives them.
    {"Ctrl+C", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_C, 0, 3},
    {"Ctrl+Shift+C", {SDL_SCANCODE_RCTRL, SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_C, 0, 3},
    {"Shift+Alt+X", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LALT}, SDL_SCANCODE_X, 0, KEY_ALT_X},
    // Redo's chord has a code of its own; Ctrl+Z and Ctrl+Q stay the BIOS's.
    {"Ctrl+Z", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_Z, 0, KEY_CTRL_Z},
    {"Ctrl+Shift+Z", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RSHIFT}, SDL_SCANCODE_Z, 0, KEY_CTRL_SHIFT_Z},
    {"Ctrl+Shift+Z, Caps Lock", {SDL_SCANCODE_RCTRL, SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_Z, KMOD_CAPS, KEY_CTRL_SHIFT_Z},
    {"Ctrl+Alt+Shift+Z", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LALT}, SDL_SCANCODE_Z, 0, 256 + 0x2C},
    {"Ctrl+Q", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_Q, 0, KEY_CTRL_Q},
    {"F11", {}, SDL_SCANCODE_F11, 0, KEY_F11},
    {"F5", {}, SDL_SCANCODE_F5, 0, KEY_F5},
    {"F9", {}, SDL_SCANCODE_F9, 0, KEY_F9},
    {"keypad 8", {}, SDL_SCANCODE_KP_8, 0, KEY_UP},
    {"keypad 8, Num Lock", {}, SDL_SCANCODE_KP_8, KMOD_NUM, '8'},
    {"keypad Enter", {}, SDL_SCANCODE_KP_ENTER, 0, KEY_ENTER},
};

TEST_F(SdlHost, KeysBecomePcKeyCodes) {
    open(1);
    for (const KeyCase& c : key_cases) {
        for (SDL_Scancode m : c.held) push_key(m, true);
        push_key(c.key, true, c.locks);
        push_key(c.key, false, c.locks);
        for (SDL_Scancode m : c.held) push_key(m, false);
        EXPECT_EQ(frame_keys(), std::vector<int>{c.code}) << c.name;
    }
}

TEST_F(SdlHost, ModifiersAloneAndUnmappedKeysQueueNothing) {
    open(1);
    for (SDL_Scancode key : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK,
                             SDL_SCANCODE_LGUI, SDL_SCANCODE_MUTE}) {
        push_key(key, true);
        push_key(key, false);
    }
    EXPECT_TRUE(frame_keys().empty());
}

TEST_F(SdlHost, RepeatsAreKeysToo) {
    open(1);
    push_key(SDL_SCANCODE_RIGHT, true);
    push_key(SDL_SCANCODE_RIGHT, true, 0, true);
    push_key(SDL_SCANCODE_RIGHT, true, 0, true);
    push_key(SDL_SCANCODE_RIGHT, false);
    EXPECT_EQ(frame_keys(), (std::vector<int>{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}));
}

TEST_F(SdlHost, FocusLossForgetsHeldModifiers) {
    open(1);
    // Alt goes down, the window loses the focus (Alt+Tab away) and the Alt release goes to
    // another window: back here, X is a plain x.
    push_key(SDL_SCANCODE_LALT, true);
    push_key(SDL_SCANCODE_X, true);
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    push_key(SDL_SCANCODE_X, true);
    push_key(SDL_SCANCODE_LSHIFT, true);
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    push_key(SDL_SCANCODE_TAB, true);
    EXPECT_EQ(frame_keys(), (std::vector<int>{KEY_ALT_X, 'x', KEY_TAB}));
}

TEST_F(SdlHost, WindowCoordinatesMapToScreenPixels) {
    struct Case {
        int scale, window_w, window_h;   // window_w 0: as opened
        int wx, wy, x, y;
    } cases[] = {
        {1, 0, 0, 100, 50, 100, 50},
        {1, 0, 0, 639, 479, 639, 479},
        {2, 0, 0, 200, 100, 100, 50},
        {2, 0, 0, 201, 101, 100, 50},
        {2, 0, 0, 1279, 959, 639, 479},
        // A window wider and taller than two scales: the picture is centred in black bars.
        {2, 1400, 1000, 60 + 200, 20 + 100, 100, 50},
        {2, 1400, 1000, 60, 20, 0, 0},
        {2, 1400, 1000, 1339, 979, 639, 479},
    };
    for (const Case& c : cases) {
        open(c.scale);
        if (c.window_w) SDL_SetWindowSize(SDL_GetWindowFromID(sdl_host_window_id()), c.window_w, c.window_h);
        push_motion(c.wx, c.wy);
        Pointer p = frame_pointer();
        EXPECT_EQ(p.x, c.x) << "scale " << c.scale << " at " << c.wx << "," << c.wy;
        EXPECT_EQ(p.y, c.y) << "scale " << c.scale << " at " << c.wx << "," << c.wy;
        sdl_host_stop();
    }
}

TEST_F(SdlHost, ButtonsCarryTheirPositionAndFocusLossReleasesThem) {
    open(2);
    push_button(SDL_BUTTON_LEFT, true, 401, 203);
    Pointer p = frame_pointer();
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.y, 101);
    EXPECT_EQ(p.left, 1);
    EXPECT_EQ(p.right, 0);

    push_button(SDL_BUTTON_RIGHT, true, 401, 203);
    push_button(SDL_BUTTON_MIDDLE, true, 401, 203);
    push_button(SDL_BUTTON_LEFT, false, 401, 203);
    p = frame_pointer();
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.right, 1);
    EXPECT_EQ(p.middle, 1);

    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    p = frame_pointer();
    EXPECT_EQ(p.right, 0);
    EXPECT_EQ(p.middle, 0);
}

TEST_F(SdlHost, AClickWithinOneFrameIsSeenByOnePoll) {
    open(1);
    push_button(SDL_BUTTON_LEFT, true, 30, 40);
    push_button(SDL_BUTTON_LEFT, false, 30, 40);
    push_button(SDL_BUTTON_RIGHT, true, 30, 40);
    Pointer p = frame_pointer();
    EXPECT_EQ(p.left, 1);
    EXPECT_EQ(p.right, 1);
    p = frame_pointer();
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.right, 1);   // still held
    // A release in a later frame than its press is not held back.
    push_button(SDL_BUTTON_RIGHT, false, 30, 40);
    p = frame_pointer();
    EXPECT_EQ(p.right, 0);
}

// SDL counts a turn away from the user as positive; the feed counts towards the user (down the
// list), whichever way the system sets the wheel.
TEST_F(SdlHost, WheelNotchesCountTowardsTheUser) {
    open(1);
    auto push_wheel = [](int y, Uint32 direction) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = sdl_host_window_id();
        event.wheel.y = y;
        event.wheel.direction = direction;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    };
    push_wheel(-1, SDL_MOUSEWHEEL_NORMAL);
    push_wheel(-2, SDL_MOUSEWHEEL_NORMAL);
    host->present();
    EXPECT_EQ(mouse_wheel_take(), 3);
    push_wheel(1, SDL_MOUSEWHEEL_NORMAL);
    push_wheel(1, SDL_MOUSEWHEEL_FLIPPED);
    push_wheel(1, SDL_MOUSEWHEEL_FLIPPED);
    host->present();
    EXPECT_EQ(mouse_wheel_take(), 1);
}

// The window's own pixels, which both ways of showing the screen end in under the dummy driver
// (the software renderer draws into the window surface too).
static uint32_t window_pixel(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(SDL_GetWindowFromID(sdl_host_window_id()));
    EXPECT_TRUE(s && s->format->BytesPerPixel == 4);
    if (!s || s->format->BytesPerPixel != 4) return 0;
    uint32_t value = ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x];
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return (uint32_t)r << 16 | g << 8 | b;
}
static void scribble(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(SDL_GetWindowFromID(sdl_host_window_id()));
    ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x] = SDL_MapRGB(s->format, 1, 2, 3);
}

// The screen shows at the window's integer scale, centred between black bars, through the colour
// table. A frame that changed nothing draws nothing; a change, a new colour table or an uncovered
// window draw again. The same for the window surface and for an SDL renderer.
TEST_F(SdlHost, ShowsTheScreenScaledAndOnlyWhenSomethingChanged) {
    for (const char* renderer : {"", "software"}) {
        SCOPED_TRACE(*renderer ? "renderer" : "window surface");
        reset_all();
        if (*renderer) SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
        open(2);
        SDL_SetWindowSize(SDL_GetWindowFromID(sdl_host_window_id()), 1400, 1000);   // bars 60 and 20 wide
        auto entry = [](int e, uint8_t r, uint8_t g, uint8_t b) {
            color_table[3 * e] = r;
            color_table[3 * e + 1] = g;
            color_table[3 * e + 2] = b;
        };
        entry(7, 63, 0, 0);
        entry(9, 32, 32, 32);
        surface[0] = 7;
        surface[100 * SURFACE_W + 639] = 9;
        host->present();
        host->present();   // the new size, taken in by the first
        EXPECT_EQ(window_pixel(60, 20), 0xFF0000u);
        EXPECT_EQ(window_pixel(61, 21), 0xFF0000u);
        EXPECT_EQ(window_pixel(62, 20), 0x000000u);
        EXPECT_EQ(window_pixel(60 + 1279, 20 + 201), 0x828282u);
        EXPECT_EQ(window_pixel(59, 20), 0x000000u);   // the bar

        scribble(300, 300);
        host->present();
        EXPECT_EQ(window_pixel(300, 300), 0x010203u) << "an unchanged frame was drawn";
        surface[0] = 9;
        host->present();
        EXPECT_EQ(window_pixel(60, 20), 0x828282u);
        entry(9, 0, 63, 0);
        host->present();
        EXPECT_EQ(window_pixel(61, 20), 0x00FF00u);
        EXPECT_EQ(window_pixel(300, 300), window_pixel(301, 300)) << "new colours redraw everything";
        scribble(300, 300);
        push_window_event(SDL_WINDOWEVENT_EXPOSED);
        host->present();   // takes in the event
        host->present();
        EXPECT_EQ(window_pixel(300, 300), window_pixel(301, 300)) << "an uncovered window is drawn again";
        sdl_host_stop();
    }
}

// A frame layer (the bank overlay) is shown over the surface, which stays as it is: a change of
// the layer alone is shown, and without the layer the surface shows again.
static uint8_t layered[SURFACE_W * SHOWN_H];
static uint8_t layer_value;
static const uint8_t* test_layer() {
    std::memcpy(layered, surface, sizeof layered);
    layered[50 * SURFACE_W + 50] = layer_value;
    return layered;
}

TEST_F(SdlHost, ShowsTheFrameLayerOverTheSurface) {
    for (const char* renderer : {"", "software"}) {
        SCOPED_TRACE(*renderer ? "renderer" : "window surface");
        reset_all();
        if (*renderer) SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
        open(1);
        for (int e : {7, 8, 9}) color_table[3 * e + e % 3] = 63;   // 7 green, 8 blue, 9 red
        surface[50 * SURFACE_W + 50] = 7;
        layer_value = 8;
        frame_layer = test_layer;
        host->present();
        host->present();
        EXPECT_EQ(window_pixel(50, 50), 0x0000FFu);
        layer_value = 9;
        host->present();
        EXPECT_EQ(window_pixel(50, 50), 0xFF0000u);
        EXPECT_EQ(surface[50 * SURFACE_W + 50], 7);
        frame_layer = nullptr;
        host->present();
        EXPECT_EQ(window_pixel(50, 50), 0x00FF00u);
        sdl_host_stop();
    }
}

TEST_F(SdlHost, ClosingTheWindowRequestsShutDown) {
    for (bool quit : {false, true}) {
        reset_all();
        open(1);
        host->present();
        EXPECT_FALSE(host_shutdown_requested());
        if (quit) {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        } else {
            push_window_event(SDL_WINDOWEVENT_CLOSE);
        }
        host->present();
        EXPECT_TRUE(host_shutdown_requested()) << (quit ? "SDL_QUIT" : "window close");
        sdl_host_stop();
    }
}

TEST_F(SdlHost, ServicesKeepTheirUnits) {
    open(1);
    uint32_t bytes = host->free_memory();
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(bytes / 1024, 99999u);   // "MEM:%05dK" keeps five digits

    uint64_t before = host->clock_us();
    host->delay(20);
    uint64_t after = host->clock_us();
    EXPECT_GE(after - before, 19000u);
}

}  // namespace
