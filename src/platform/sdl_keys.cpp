// The window host's key table: SDL scancodes to the key codes a US PC keyboard gives, as data.
#include <SDL.h>

#include <cstdint>

#include "platform/keys.h"
#include "platform/sdl_host.h"

// Key codes as a US PC keyboard BIOS gives them: the key byte, or 256 + scan code.
static constexpr uint16_t ext(int scan) { return (uint16_t)(256 + scan); }

// Which lock key inverts Shift for a row. Letters follow Caps Lock and the keypad's digit and
// period keys follow Num Lock; a row with KEYLOCK_NONE ignores both, so 1 with Caps Lock on still
// gives '1' and not '!'. These values are not the KEYMOD_* bits: sdl_key_code pairs the two by
// hand, so a new value here does nothing until it is tested there.
enum KeyLock : uint8_t { KEYLOCK_NONE, KEYLOCK_CAPS, KEYLOCK_NUM };

// One physical key: what it gives alone, with Shift, with Ctrl and with Alt (0: nothing). The lock
// named in the last column swaps the plain and shifted codes while it is on.
struct KeyRow {
    // A scancode names a position on the keyboard, not the letter printed on it, so the codes
    // follow the US arrangement whatever layout the desktop uses.
    SDL_Scancode key;
    // Values below 256 are key bytes and larger ones come from ext(), so Alt+Q is 256 + 16 = 272.
    // Because 0 means nothing, a key that has a code must store a nonzero one. The rows are filled
    // by position, so reordering these fields would silently change what the keys give.
    uint16_t plain, shift, ctrl, alt;
    // Matters only when neither Ctrl nor Alt is held; their columns are returned before the lock
    // is looked at.
    KeyLock lock;
};

static const KeyRow key_rows[] = {
    {SDL_SCANCODE_ESCAPE, 27, 27, 27, ext(0x01), KEYLOCK_NONE},
    {SDL_SCANCODE_1, '1', '!', 0, ext(0x78), KEYLOCK_NONE},
    {SDL_SCANCODE_2, '2', '@', ext(0x03), ext(0x79), KEYLOCK_NONE},
    {SDL_SCANCODE_3, '3', '#', 0, ext(0x7A), KEYLOCK_NONE},
    {SDL_SCANCODE_4, '4', '$', 0, ext(0x7B), KEYLOCK_NONE},
    {SDL_SCANCODE_5, '5', '%', 0, ext(0x7C), KEYLOCK_NONE},
    {SDL_SCANCODE_6, '6', '^', 30, ext(0x7D), KEYLOCK_NONE},
    {SDL_SCANCODE_7, '7', '&', 0, ext(0x7E), KEYLOCK_NONE},
    {SDL_SCANCODE_8, '8', '*', 0, ext(0x7F), KEYLOCK_NONE},
    {SDL_SCANCODE_9, '9', '(', 0, ext(0x80), KEYLOCK_NONE},
    {SDL_SCANCODE_0, '0', ')', 0, ext(0x81), KEYLOCK_NONE},
    {SDL_SCANCODE_MINUS, '-', '_', 31, ext(0x82), KEYLOCK_NONE},
    {SDL_SCANCODE_EQUALS, '=', '+', 0, ext(0x83), KEYLOCK_NONE},
    {SDL_SCANCODE_BACKSPACE, 8, 8, 127, ext(0x0E), KEYLOCK_NONE},
    {SDL_SCANCODE_TAB, 9, ext(0x0F), ext(0x94), ext(0xA5), KEYLOCK_NONE},
    {SDL_SCANCODE_Q, 'q', 'Q', 17, ext(0x10), KEYLOCK_CAPS},
    {SDL_SCANCODE_W, 'w', 'W', 23, ext(0x11), KEYLOCK_CAPS},
    {SDL_SCANCODE_E, 'e', 'E', 5, ext(0x12), KEYLOCK_CAPS},
    {SDL_SCANCODE_R, 'r', 'R', 18, ext(0x13), KEYLOCK_CAPS},
    {SDL_SCANCODE_T, 't', 'T', 20, ext(0x14), KEYLOCK_CAPS},
    {SDL_SCANCODE_Y, 'y', 'Y', 25, ext(0x15), KEYLOCK_CAPS},
    {SDL_SCANCODE_U, 'u', 'U', 21, ext(0x16), KEYLOCK_CAPS},
    {SDL_SCANCODE_I, 'i', 'I', 9, ext(0x17), KEYLOCK_CAPS},
    {SDL_SCANCODE_O, 'o', 'O', 15, ext(0x18), KEYLOCK_CAPS},
    {SDL_SCANCODE_P, 'p', 'P', 16, ext(0x19), KEYLOCK_CAPS},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{', 27, ext(0x1A), KEYLOCK_NONE},
    {SDL_SCANCODE_RIGHTBRACKET, ']', '}', 29, ext(0x1B), KEYLOCK_NONE},
    {SDL_SCANCODE_RETURN, 13, 13, 10, ext(0x1C), KEYLOCK_NONE},
    {SDL_SCANCODE_A, 'a', 'A', 1, ext(0x1E), KEYLOCK_CAPS},
    {SDL_SCANCODE_S, 's', 'S', 19, ext(0x1F), KEYLOCK_CAPS},
    {SDL_SCANCODE_D, 'd', 'D', 4, ext(0x20), KEYLOCK_CAPS},
    {SDL_SCANCODE_F, 'f', 'F', 6, ext(0x21), KEYLOCK_CAPS},
    {SDL_SCANCODE_G, 'g', 'G', 7, ext(0x22), KEYLOCK_CAPS},
    {SDL_SCANCODE_H, 'h', 'H', 8, ext(0x23), KEYLOCK_CAPS},
    {SDL_SCANCODE_J, 'j', 'J', 10, ext(0x24), KEYLOCK_CAPS},
    {SDL_SCANCODE_K, 'k', 'K', 11, ext(0x25), KEYLOCK_CAPS},
    {SDL_SCANCODE_L, 'l', 'L', 12, ext(0x26), KEYLOCK_CAPS},
    {SDL_SCANCODE_SEMICOLON, ';', ':', 0, ext(0x27), KEYLOCK_NONE},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"', 0, ext(0x28), KEYLOCK_NONE},
    {SDL_SCANCODE_GRAVE, '`', '~', 0, ext(0x29), KEYLOCK_NONE},
    {SDL_SCANCODE_BACKSLASH, '\\', '|', 28, ext(0x2B), KEYLOCK_NONE},
    {SDL_SCANCODE_NONUSBACKSLASH, '\\', '|', 28, ext(0x2B), KEYLOCK_NONE},
    {SDL_SCANCODE_Z, 'z', 'Z', 26, ext(0x2C), KEYLOCK_CAPS},
    {SDL_SCANCODE_X, 'x', 'X', 24, ext(0x2D), KEYLOCK_CAPS},
    {SDL_SCANCODE_C, 'c', 'C', 3, ext(0x2E), KEYLOCK_CAPS},
    {SDL_SCANCODE_V, 'v', 'V', 22, ext(0x2F), KEYLOCK_CAPS},
    {SDL_SCANCODE_B, 'b', 'B', 2, ext(0x30), KEYLOCK_CAPS},
    {SDL_SCANCODE_N, 'n', 'N', 14, ext(0x31), KEYLOCK_CAPS},
    {SDL_SCANCODE_M, 'm', 'M', 13, ext(0x32), KEYLOCK_CAPS},
    {SDL_SCANCODE_COMMA, ',', '<', 0, ext(0x33), KEYLOCK_NONE},
    {SDL_SCANCODE_PERIOD, '.', '>', 0, ext(0x34), KEYLOCK_NONE},
    {SDL_SCANCODE_SLASH, '/', '?', 0, ext(0x35), KEYLOCK_NONE},
    {SDL_SCANCODE_SPACE, ' ', ' ', ' ', ' ', KEYLOCK_NONE},
    {SDL_SCANCODE_F1, ext(0x3B), ext(0x54), ext(0x5E), ext(0x68), KEYLOCK_NONE},
    {SDL_SCANCODE_F2, ext(0x3C), ext(0x55), ext(0x5F), ext(0x69), KEYLOCK_NONE},
    {SDL_SCANCODE_F3, ext(0x3D), ext(0x56), ext(0x60), ext(0x6A), KEYLOCK_NONE},
    {SDL_SCANCODE_F4, ext(0x3E), ext(0x57), ext(0x61), ext(0x6B), KEYLOCK_NONE},
    {SDL_SCANCODE_F5, ext(0x3F), ext(0x58), ext(0x62), ext(0x6C), KEYLOCK_NONE},
    {SDL_SCANCODE_F6, ext(0x40), ext(0x59), ext(0x63), ext(0x6D), KEYLOCK_NONE},
    {SDL_SCANCODE_F7, ext(0x41), ext(0x5A), ext(0x64), ext(0x6E), KEYLOCK_NONE},
    {SDL_SCANCODE_F8, ext(0x42), ext(0x5B), ext(0x65), ext(0x6F), KEYLOCK_NONE},
    {SDL_SCANCODE_F9, ext(0x43), ext(0x5C), ext(0x66), ext(0x70), KEYLOCK_NONE},
    {SDL_SCANCODE_F10, ext(0x44), ext(0x5D), ext(0x67), ext(0x71), KEYLOCK_NONE},
    {SDL_SCANCODE_F11, ext(0x85), ext(0x87), ext(0x89), ext(0x8B), KEYLOCK_NONE},
    {SDL_SCANCODE_F12, ext(0x86), ext(0x88), ext(0x8A), ext(0x8C), KEYLOCK_NONE},
    // The grey keys between the main block and the keypad.
    {SDL_SCANCODE_INSERT, ext(0x52), ext(0x52), ext(0x92), ext(0xA2), KEYLOCK_NONE},
    {SDL_SCANCODE_DELETE, ext(0x53), ext(0x53), ext(0x93), ext(0xA3), KEYLOCK_NONE},
    {SDL_SCANCODE_HOME, ext(0x47), ext(0x47), ext(0x77), ext(0x97), KEYLOCK_NONE},
    {SDL_SCANCODE_END, ext(0x4F), ext(0x4F), ext(0x75), ext(0x9F), KEYLOCK_NONE},
    {SDL_SCANCODE_PAGEUP, ext(0x49), ext(0x49), ext(0x84), ext(0x99), KEYLOCK_NONE},
    {SDL_SCANCODE_PAGEDOWN, ext(0x51), ext(0x51), ext(0x76), ext(0xA1), KEYLOCK_NONE},
    {SDL_SCANCODE_UP, ext(0x48), ext(0x48), ext(0x8D), ext(0x98), KEYLOCK_NONE},
    {SDL_SCANCODE_LEFT, ext(0x4B), ext(0x4B), ext(0x73), ext(0x9B), KEYLOCK_NONE},
    {SDL_SCANCODE_RIGHT, ext(0x4D), ext(0x4D), ext(0x74), ext(0x9D), KEYLOCK_NONE},
    {SDL_SCANCODE_DOWN, ext(0x50), ext(0x50), ext(0x91), ext(0xA0), KEYLOCK_NONE},
    // The keypad: navigation keys, digits while Num Lock is on.
    {SDL_SCANCODE_KP_DIVIDE, '/', '/', ext(0x95), ext(0xA4), KEYLOCK_NONE},
    {SDL_SCANCODE_KP_MULTIPLY, '*', '*', ext(0x96), ext(0x37), KEYLOCK_NONE},
    {SDL_SCANCODE_KP_MINUS, '-', '-', ext(0x8E), ext(0x4A), KEYLOCK_NONE},
    {SDL_SCANCODE_KP_PLUS, '+', '+', ext(0x90), ext(0x4E), KEYLOCK_NONE},
    {SDL_SCANCODE_KP_ENTER, 13, 13, 10, ext(0xA6), KEYLOCK_NONE},
    {SDL_SCANCODE_KP_7, ext(0x47), '7', ext(0x77), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_8, ext(0x48), '8', ext(0x8D), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_9, ext(0x49), '9', ext(0x84), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_4, ext(0x4B), '4', ext(0x73), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_5, 0, '5', ext(0x8F), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_6, ext(0x4D), '6', ext(0x74), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_1, ext(0x4F), '1', ext(0x75), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_2, ext(0x50), '2', ext(0x91), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_3, ext(0x51), '3', ext(0x76), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_0, ext(0x52), '0', ext(0x92), 0, KEYLOCK_NUM},
    {SDL_SCANCODE_KP_PERIOD, ext(0x53), '.', ext(0x93), 0, KEYLOCK_NUM},
};

// Depends only on its arguments and the constant table. The Ctrl+Shift+Z test has to come before
// the search, since a row has no column for Ctrl with Shift and would give 26, the same as Ctrl+Z.
// With Alt held as well the chord falls through to the table and gives 256 + 44 = 300.
int sdl_key_code(int scancode, int mods) {
    // Redo's second chord, which a PC keyboard would give as Ctrl+Z.
    if (scancode == SDL_SCANCODE_Z && (mods & KEYMOD_CTRL) && (mods & KEYMOD_SHIFT) && !(mods & KEYMOD_ALT))
        return KEY_CTRL_SHIFT_Z;
    // A linear search is enough here: the window host calls this once for each key-down event that
    // is not a modifier.
    for (const KeyRow& row : key_rows) {
        // Past this line every path returns, so a matching row settles the answer even when the
        // chosen column holds 0.
        if (row.key != scancode) continue;
        // Alt wins over Ctrl, and Ctrl over Shift, as on the PC.
        if (mods & KEYMOD_ALT) return row.alt;
        // Shift is ignored under Ctrl: Ctrl+Shift+F1 gives 256 + 94 = 350, just as Ctrl+F1 does.
        // An empty column does not fall back to the plain code, so Ctrl+1 gives 0 rather than '1'.
        if (mods & KEYMOD_CTRL) return row.ctrl;
        // Shift alone decides at first; the row's lock may then turn the choice round.
        bool shifted = (mods & KEYMOD_SHIFT) != 0;
        // The lock inverts Shift rather than forcing it on, so the two cancel out. With Caps Lock
        // on, A gives 'A' and Shift+A gives 'a'; with Num Lock on, keypad 7 gives '7' and Shift
        // with it gives the Home code, 327.
        if ((row.lock == KEYLOCK_CAPS && (mods & KEYMOD_CAPS)) || (row.lock == KEYLOCK_NUM && (mods & KEYMOD_NUM)))
            shifted = !shifted;
        // Keypad 5 has no navigation code, so without Num Lock or Shift this returns 0.
        return shifted ? row.shift : row.plain;
    }
    // Keys without a row, the modifiers among them, end here. The event loop passes on nonzero
    // codes only, so such a key press sends no key code.
    return 0;
}
