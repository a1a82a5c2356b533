// Pieces of input scripts for the end-to-end tests. Each returns script lines; how many frames
// pass after a piece is the caller's to say, since each loop under test has its own pace.
// Screen places come from the program's own names for them (ui/geometry.h), not from numbers.
#pragma once
#include <string>

#include "ui/geometry.h"

// "X Y": a screen position as the script commands take it.
inline std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
// The point (dx, dy) from the top-left corner of a named rectangle; its middle.
inline std::string at(const ScreenRect& r, int dx, int dy) { return at(r.x + dx, r.y + dy); }
inline std::string middle(const ScreenRect& r) { return at(r, r.w / 2, r.h / 2); }

// `frames` frames pass; nothing for 0.
inline std::string wait(int frames) { return frames > 0 ? "wait " + std::to_string(frames) + "\n" : ""; }

// The pointer moves to `where`, then `frames` frames pass.
inline std::string go(const std::string& where, int frames = 0) { return "mouse " + where + "\n" + wait(frames); }

// `button` goes down for `hold` frames, then up for `after` frames (`hold` again when left out).
inline std::string press(const std::string& button, int hold, int after = -1) {
    return "down " + button + "\n" + wait(hold) + "up " + button + "\n" + wait(after < 0 ? hold : after);
}

// A click at `where` (down, a frame, up, a frame), then `frames` frames more.
inline std::string click(const std::string& where, int frames = 0) { return "click left " + where + "\n" + wait(frames); }
inline std::string click(int x, int y, int frames = 0) { return click(at(x, y), frames); }
inline std::string click(const ScreenRect& r, int frames = 0) { return click(middle(r), frames); }
inline std::string right_click(const std::string& where, int frames = 0) {
    return "click right " + where + "\n" + wait(frames);
}

// Key `name` `n` times, each followed by `frames` frames.
inline std::string keys(const std::string& name, int n = 1, int frames = 1) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "key " + name + "\n" + wait(frames);
    return s;
}
