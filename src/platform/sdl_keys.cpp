// The window host's key table: SDL scancodes to the key codes a US PC keyboard gives, as data.
#include <SDL.h>

#include <cstdint>

#include "platform/keys.h"
#include "platform/sdl_host.h"

// Key codes as a US PC keyboard BIOS gives them: the key byte, or 256 + scan code.
static constexpr uint16_t ext(int scan) { return (uint16_t)(256 + scan); }

// Names which KEYMOD bit can flip a row: LOCK_CAPS answers only to KEYMOD_CAPS and LOCK_NUM only
// to KEYMOD_NUM. A LOCK_NONE row ignores both, so '1' stays '1' with Caps Lock on.
enum KeyLock : uint8_t { LOCK_NONE, LOCK_CAPS, LOCK_NUM };

// One physical key: what it gives alone, with Shift, with Ctrl and with Alt (0: nothing). The lock
// named in the last column swaps the plain and shifted codes while it is on.
struct KeyRow {
    // Each scancode has at most one row, since the lookup stops at the first match and a second
    // row for the same key would never be reached.
    SDL_Scancode key;
    // The rows fill these by position, so reordering them would silently exchange codes. Sixteen
    // bits are needed because extended codes pass 255: ext(0xA6) is 422. A 0 is a final answer and
    // not a request to try another column, so Ctrl+1 gives nothing and does not fall back to '1'.
    uint16_t plain, shift, ctrl, alt;
    // Affects only the choice between plain and shift; the ctrl and alt codes are the same
    // whatever the locks say.
    KeyLock lock;
};

// Row order does not change any result. For letters the ctrl column is the letter's place in the
// alphabet, so Q, the 17th, gives 17. Keypad digits sit in the shift column with navigation in
// plain, which lets Num Lock bring up the digits by the same swap that Caps Lock uses for
// capitals. Codes made by ext have the form key_read splits in two: ext(0x3B) is 315, read as 0
// and then 59.
static const KeyRow key_rows[] = {
    {SDL_SCANCODE_ESCAPE, 27, 27, 27, ext(0x01), LOCK_NONE},
    {SDL_SCANCODE_1, '1', '!', 0, ext(0x78), LOCK_NONE},
    {SDL_SCANCODE_2, '2', '@', ext(0x03), ext(0x79), LOCK_NONE},
    {SDL_SCANCODE_3, '3', '#', 0, ext(0x7A), LOCK_NONE},
    {SDL_SCANCODE_4, '4', '$', 0, ext(0x7B), LOCK_NONE},
    {SDL_SCANCODE_5, '5', '%', 0, ext(0x7C), LOCK_NONE},
    {SDL_SCANCODE_6, '6', '^', 30, ext(0x7D), LOCK_NONE},
    {SDL_SCANCODE_7, '7', '&', 0, ext(0x7E), LOCK_NONE},
    {SDL_SCANCODE_8, '8', '*', 0, ext(0x7F), LOCK_NONE},
    {SDL_SCANCODE_9, '9', '(', 0, ext(0x80), LOCK_NONE},
    {SDL_SCANCODE_0, '0', ')', 0, ext(0x81), LOCK_NONE},
    {SDL_SCANCODE_MINUS, '-', '_', 31, ext(0x82), LOCK_NONE},
    {SDL_SCANCODE_EQUALS, '=', '+', 0, ext(0x83), LOCK_NONE},
    {SDL_SCANCODE_BACKSPACE, 8, 8, 127, ext(0x0E), LOCK_NONE},
    {SDL_SCANCODE_TAB, 9, ext(0x0F), ext(0x94), ext(0xA5), LOCK_NONE},
    {SDL_SCANCODE_Q, 'q', 'Q', 17, ext(0x10), LOCK_CAPS},
    {SDL_SCANCODE_W, 'w', 'W', 23, ext(0x11), LOCK_CAPS},
    {SDL_SCANCODE_E, 'e', 'E', 5, ext(0x12), LOCK_CAPS},
    {SDL_SCANCODE_R, 'r', 'R', 18, ext(0x13), LOCK_CAPS},
    {SDL_SCANCODE_T, 't', 'T', 20, ext(0x14), LOCK_CAPS},
    {SDL_SCANCODE_Y, 'y', 'Y', 25, ext(0x15), LOCK_CAPS},
    {SDL_SCANCODE_U, 'u', 'U', 21, ext(0x16), LOCK_CAPS},
    {SDL_SCANCODE_I, 'i', 'I', 9, ext(0x17), LOCK_CAPS},
    {SDL_SCANCODE_O, 'o', 'O', 15, ext(0x18), LOCK_CAPS},
    {SDL_SCANCODE_P, 'p', 'P', 16, ext(0x19), LOCK_CAPS},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{', 27, ext(0x1A), LOCK_NONE},
    {SDL_SCANCODE_RIGHTBRACKET, ']', '}', 29, ext(0x1B), LOCK_NONE},
    {SDL_SCANCODE_RETURN, 13, 13, 10, ext(0x1C), LOCK_NONE},
    {SDL_SCANCODE_A, 'a', 'A', 1, ext(0x1E), LOCK_CAPS},
    {SDL_SCANCODE_S, 's', 'S', 19, ext(0x1F), LOCK_CAPS},
    {SDL_SCANCODE_D, 'd', 'D', 4, ext(0x20), LOCK_CAPS},
    {SDL_SCANCODE_F, 'f', 'F', 6, ext(0x21), LOCK_CAPS},
    {SDL_SCANCODE_G, 'g', 'G', 7, ext(0x22), LOCK_CAPS},
    {SDL_SCANCODE_H, 'h', 'H', 8, ext(0x23), LOCK_CAPS},
    {SDL_SCANCODE_J, 'j', 'J', 10, ext(0x24), LOCK_CAPS},
    {SDL_SCANCODE_K, 'k', 'K', 11, ext(0x25), LOCK_CAPS},
    {SDL_SCANCODE_L, 'l', 'L', 12, ext(0x26), LOCK_CAPS},
    {SDL_SCANCODE_SEMICOLON, ';', ':', 0, ext(0x27), LOCK_NONE},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"', 0, ext(0x28), LOCK_NONE},
    {SDL_SCANCODE_GRAVE, '`', '~', 0, ext(0x29), LOCK_NONE},
    {SDL_SCANCODE_BACKSLASH, '\\', '|', 28, ext(0x2B), LOCK_NONE},
    {SDL_SCANCODE_NONUSBACKSLASH, '\\', '|', 28, ext(0x2B), LOCK_NONE},
    {SDL_SCANCODE_Z, 'z', 'Z', 26, ext(0x2C), LOCK_CAPS},
    {SDL_SCANCODE_X, 'x', 'X', 24, ext(0x2D), LOCK_CAPS},
    {SDL_SCANCODE_C, 'c', 'C', 3, ext(0x2E), LOCK_CAPS},
    {SDL_SCANCODE_V, 'v', 'V', 22, ext(0x2F), LOCK_CAPS},
    {SDL_SCANCODE_B, 'b', 'B', 2, ext(0x30), LOCK_CAPS},
    {SDL_SCANCODE_N, 'n', 'N', 14, ext(0x31), LOCK_CAPS},
    {SDL_SCANCODE_M, 'm', 'M', 13, ext(0x32), LOCK_CAPS},
    {SDL_SCANCODE_COMMA, ',', '<', 0, ext(0x33), LOCK_NONE},
    {SDL_SCANCODE_PERIOD, '.', '>', 0, ext(0x34), LOCK_NONE},
    {SDL_SCANCODE_SLASH, '/', '?', 0, ext(0x35), LOCK_NONE},
    {SDL_SCANCODE_SPACE, ' ', ' ', ' ', ' ', LOCK_NONE},
    {SDL_SCANCODE_F1, ext(0x3B), ext(0x54), ext(0x5E), ext(0x68), LOCK_NONE},
    {SDL_SCANCODE_F2, ext(0x3C), ext(0x55), ext(0x5F), ext(0x69), LOCK_NONE},
    {SDL_SCANCODE_F3, ext(0x3D), ext(0x56), ext(0x60), ext(0x6A), LOCK_NONE},
    {SDL_SCANCODE_F4, ext(0x3E), ext(0x57), ext(0x61), ext(0x6B), LOCK_NONE},
    {SDL_SCANCODE_F5, ext(0x3F), ext(0x58), ext(0x62), ext(0x6C), LOCK_NONE},
    {SDL_SCANCODE_F6, ext(0x40), ext(0x59), ext(0x63), ext(0x6D), LOCK_NONE},
    {SDL_SCANCODE_F7, ext(0x41), ext(0x5A), ext(0x64), ext(0x6E), LOCK_NONE},
    {SDL_SCANCODE_F8, ext(0x42), ext(0x5B), ext(0x65), ext(0x6F), LOCK_NONE},
    {SDL_SCANCODE_F9, ext(0x43), ext(0x5C), ext(0x66), ext(0x70), LOCK_NONE},
    {SDL_SCANCODE_F10, ext(0x44), ext(0x5D), ext(0x67), ext(0x71), LOCK_NONE},
    {SDL_SCANCODE_F11, ext(0x85), ext(0x87), ext(0x89), ext(0x8B), LOCK_NONE},
    {SDL_SCANCODE_F12, ext(0x86), ext(0x88), ext(0x8A), ext(0x8C), LOCK_NONE},
    // The grey keys between the main block and the keypad.
    {SDL_SCANCODE_INSERT, ext(0x52), ext(0x52), ext(0x92), ext(0xA2), LOCK_NONE},
    {SDL_SCANCODE_DELETE, ext(0x53), ext(0x53), ext(0x93), ext(0xA3), LOCK_NONE},
    {SDL_SCANCODE_HOME, ext(0x47), ext(0x47), ext(0x77), ext(0x97), LOCK_NONE},
    {SDL_SCANCODE_END, ext(0x4F), ext(0x4F), ext(0x75), ext(0x9F), LOCK_NONE},
    {SDL_SCANCODE_PAGEUP, ext(0x49), ext(0x49), ext(0x84), ext(0x99), LOCK_NONE},
    {SDL_SCANCODE_PAGEDOWN, ext(0x51), ext(0x51), ext(0x76), ext(0xA1), LOCK_NONE},
    {SDL_SCANCODE_UP, ext(0x48), ext(0x48), ext(0x8D), ext(0x98), LOCK_NONE},
    {SDL_SCANCODE_LEFT, ext(0x4B), ext(0x4B), ext(0x73), ext(0x9B), LOCK_NONE},
    {SDL_SCANCODE_RIGHT, ext(0x4D), ext(0x4D), ext(0x74), ext(0x9D), LOCK_NONE},
    {SDL_SCANCODE_DOWN, ext(0x50), ext(0x50), ext(0x91), ext(0xA0), LOCK_NONE},
    // The keypad: navigation keys, digits while Num Lock is on.
    {SDL_SCANCODE_KP_DIVIDE, '/', '/', ext(0x95), ext(0xA4), LOCK_NONE},
    {SDL_SCANCODE_KP_MULTIPLY, '*', '*', ext(0x96), ext(0x37), LOCK_NONE},
    {SDL_SCANCODE_KP_MINUS, '-', '-', ext(0x8E), ext(0x4A), LOCK_NONE},
    {SDL_SCANCODE_KP_PLUS, '+', '+', ext(0x90), ext(0x4E), LOCK_NONE},
    {SDL_SCANCODE_KP_ENTER, 13, 13, 10, ext(0xA6), LOCK_NONE},
    {SDL_SCANCODE_KP_7, ext(0x47), '7', ext(0x77), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_8, ext(0x48), '8', ext(0x8D), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_9, ext(0x49), '9', ext(0x84), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_4, ext(0x4B), '4', ext(0x73), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_5, 0, '5', ext(0x8F), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_6, ext(0x4D), '6', ext(0x74), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_1, ext(0x4F), '1', ext(0x75), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_2, ext(0x50), '2', ext(0x91), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_3, ext(0x51), '3', ext(0x76), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_0, ext(0x52), '0', ext(0x92), 0, LOCK_NUM},
    {SDL_SCANCODE_KP_PERIOD, ext(0x53), '.', ext(0x93), 0, LOCK_NUM},
};

// Works from its arguments and the constant table alone, so the same key and modifiers always give
// the same code. The bits in mods must be the KEYMOD_* ones: SDL's own modifier mask is laid out
// differently, with right Shift at 2, which would be taken for Ctrl here. The Z chord has to be
// tested before the table, because the ctrl column takes no account of Shift and would return 26.
// With Alt held as well the chord is passed over and Z's alt code, 300, is returned.
int sdl_key_code(int scancode, int mods) {
    // Redo's second chord, which a PC keyboard would give as Ctrl+Z.
    if (scancode == SDL_SCANCODE_Z && (mods & KEYMOD_CTRL) && (mods & KEYMOD_SHIFT) && !(mods & KEYMOD_ALT))
        return KEY_CTRL_SHIFT_Z;
    // The scancode is only compared, never used as an index, so a negative or very large value is
    // harmless and simply matches no row.
    for (const KeyRow& row : key_rows) {
        if (row.key != scancode) continue;
        // Alt wins over Ctrl, and Ctrl over Shift, as on the PC.
        if (mods & KEYMOD_ALT) return row.alt;
        // Returns before Shift and the locks are looked at: Ctrl+Shift+A is 1, just like Ctrl+A,
        // and Ctrl with keypad 7 is 375 with Num Lock on or off.
        if (mods & KEYMOD_CTRL) return row.ctrl;
        bool shifted = (mods & KEYMOD_SHIFT) != 0;
        // The lock inverts Shift instead of forcing it on, so the two cancel out. With Caps Lock
        // on, A gives 'A' and Shift+A gives 'a'; with Num Lock on, keypad 7 gives '7' and Shift
        // brings back Home, 327.
        if ((row.lock == LOCK_CAPS && (mods & KEYMOD_CAPS)) || (row.lock == LOCK_NUM && (mods & KEYMOD_NUM)))
            shifted = !shifted;
        // Can still be 0 for a key that is in the table: keypad 5 without Num Lock or Shift has no
        // plain code.
        return shifted ? row.shift : row.plain;
    }
    // Reached by keys without a row, such as Shift or Caps Lock pressed alone. The caller sees the
    // same 0 as for an empty column and cannot tell the two apart.
    return 0;
}
