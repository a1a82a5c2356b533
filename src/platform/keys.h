// Key codes, as a US PC keyboard gives them: the key byte, or 256 plus the scan code for an
// extended key. Every key the program acts on has its one name here; the window host's scancode
// rows produce these codes, and the script language's key names stand for them.
#pragma once
#include <cstdint>

constexpr uint16_t key_extended(int scan) { return (uint16_t)(256 + scan); }

// Key bytes.
constexpr uint16_t KEY_BACKSPACE = 8;
constexpr uint16_t KEY_TAB = 9;
constexpr uint16_t KEY_CTRL_B = 2;
constexpr uint16_t KEY_CTRL_E = 5;
constexpr uint16_t KEY_CTRL_G = 7;
constexpr uint16_t KEY_ENTER = 13;
constexpr uint16_t KEY_CTRL_N = 14;
constexpr uint16_t KEY_CTRL_O = 15;
constexpr uint16_t KEY_CTRL_P = 16;
constexpr uint16_t KEY_CTRL_Q = 17;
constexpr uint16_t KEY_CTRL_S = 19;
constexpr uint16_t KEY_CTRL_T = 20;
constexpr uint16_t KEY_CTRL_Y = 25;
constexpr uint16_t KEY_CTRL_Z = 26;
constexpr uint16_t KEY_ESC = 27;
constexpr uint16_t KEY_SPACE = 32;
constexpr uint16_t KEY_GRAVE = 96;    // ` (the key left of 1)
constexpr uint16_t KEY_TILDE = 126;   // ~ (the same key with Shift)

// Extended keys.
constexpr uint16_t KEY_SHIFT_TAB = key_extended(0x0F);
constexpr uint16_t KEY_ALT_S = key_extended(0x1F);
constexpr uint16_t KEY_ALT_L = key_extended(0x26);
constexpr uint16_t KEY_ALT_X = key_extended(0x2D);
constexpr uint16_t KEY_F1 = key_extended(0x3B);
constexpr uint16_t KEY_F2 = key_extended(0x3C);
constexpr uint16_t KEY_F3 = key_extended(0x3D);
constexpr uint16_t KEY_F4 = key_extended(0x3E);
constexpr uint16_t KEY_F5 = key_extended(0x3F);
constexpr uint16_t KEY_F6 = key_extended(0x40);
constexpr uint16_t KEY_F7 = key_extended(0x41);
constexpr uint16_t KEY_F8 = key_extended(0x42);
constexpr uint16_t KEY_F9 = key_extended(0x43);
constexpr uint16_t KEY_F10 = key_extended(0x44);
constexpr uint16_t KEY_SHIFT_F6 = key_extended(0x59);
constexpr uint16_t KEY_HOME = key_extended(0x47);
constexpr uint16_t KEY_UP = key_extended(0x48);
constexpr uint16_t KEY_PAGE_UP = key_extended(0x49);
constexpr uint16_t KEY_LEFT = key_extended(0x4B);
constexpr uint16_t KEY_RIGHT = key_extended(0x4D);
constexpr uint16_t KEY_END = key_extended(0x4F);
constexpr uint16_t KEY_DOWN = key_extended(0x50);
constexpr uint16_t KEY_PAGE_DOWN = key_extended(0x51);
constexpr uint16_t KEY_DEL = key_extended(0x53);
constexpr uint16_t KEY_ALT_F1 = key_extended(0x68);
constexpr uint16_t KEY_ALT_F2 = key_extended(0x69);
constexpr uint16_t KEY_F11 = key_extended(0x85);
// A code of the program's own, past the scan codes: the PC gives Ctrl+Shift+Z as Ctrl+Z, and the
// window host tells the two apart.
constexpr uint16_t KEY_CTRL_SHIFT_Z = key_extended(0x11A);
// Text the window system typed without a key of its own (an input method, a script's `text`).
constexpr uint16_t KEY_TEXT = key_extended(0x11B);
