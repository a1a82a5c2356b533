#!/usr/bin/python3
"""Soak test: drives the real editor through a long random input script and checks the editor's
invariants on every state dump.

usage: soak.py --binary PATH [--frames N] [--seed S] [--dump-every N] [--keep] [--root DIR]

The script is a chain of episodes, each started from the idle main loop: random input in the
main loop (mouse anywhere, also far outside the screen, every button, every key the editor knows
and some it does not), and the modal commands entered, used and left: block copy, line tool, file
browser (Alt+L and Ctrl+O), save dialog, map editor with its file dialogs and map block copy. Esc
and Alt+X end the program when the main loop reads them, so random input never sends them; Esc is
sent only to leave the file dialogs or the map editor when the episode knows that one of them is
open. Every episode ends with a way back that works from any mode (right presses, CANCEL, QUIT),
so the next one starts idle again.

The editor runs in a small temporary tree of pictures, broken files and directories, below a
chain of otherwise empty directories, so the browser may walk up a few levels and stay inside it.

Checked on every dump: the zoom geometry matches its table row and is centred, the view lies in
the page, the UI colours are untouched, column_base is a multiple of 16, the map scroll stays in
range, and the other state keeps its ranges. The run must write every dump (no early end), end
with the closing line and status 0, and print nothing on standard error. On failure the seed is
printed so the run can be repeated.

With --root the tree, the script, the dumps and the screenshots go to DIR (made afresh, kept
afterwards), so two builds run on the same seed and root give files that compare byte for byte.
"""
import argparse
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# (zoom_cells, largest cell_px) per zoom level.
ZOOM_TABLE = [(8, 40), (16, 20), (24, 13), (32, 10), (40, 8), (48, 6), (56, 5), (64, 5)]

UI_COLOURS = [
    (0, 22, 14), (56, 56, 56), (40, 40, 40), (16, 16, 16), (8, 8, 56), (8, 56, 8), (56, 8, 8),
    (32, 8, 8), (8, 32, 8), (8, 8, 32), (48, 48, 0), (56, 24, 56), (56, 56, 56), (0, 0, 0),
    (63, 63, 63), (11, 22, 33),
]

CLOSING_LINE = "vga card no : 0"

# Keys that do something somewhere, by script name; Esc and Alt+X are left out (see above).
KNOWN_KEYS = [
    "Enter", "Tab", "Shift+Tab", "Space", "Grave", "Tilde", "F1", "F2", "F3", "F4", "F8", "F10",
    "Alt+F1", "Alt+F2", "Alt+L", "Up", "Down", "Left", "Right", "Del", "Ctrl+Z", "Ctrl+Y",
]
# Keys that do nothing anywhere.
IDLE_KEYS = ["F5", "F6", "F7", "F9", "a", "Z", "5", "q", "!", "}", "#1", "#8", "#255", "#256",
             "#300", "#302", "#330", "#400", "#511"]
CODE_ESC, CODE_ALT_X = 27, 301



def screen_rects(src, header, names=None, rects=None):
    """The named rectangles of the program's screen header, {name: (x, y, w, h)}: the constants it
    and the headers it includes define with plain arithmetic, and the rectangles made of them (row
    and column helpers are left out; the soak takes rows itself)."""
    names = {} if names is None else names
    rects = {} if rects is None else rects
    with open(os.path.join(src, header), encoding="utf-8") as f:
        text = f.read()
    for included in re.findall(r'^#include "([^"]+)"', text, re.M):
        screen_rects(src, included, names, rects)
    for kind, body in re.findall(r"constexpr (int16_t|int|ScreenRect) ([^;(]*);", text):
        for item in body.split(",") if kind != "ScreenRect" else [body]:
            name, _, value = (part.strip() for part in item.partition("="))
            if kind != "ScreenRect":
                names[name] = eval(value, {}, dict(names))
            elif value.startswith("{"):
                rects[name] = tuple(eval(v, {}, dict(names)) for v in value.strip("{}").split(","))
            else:
                rects[name] = rects[value]
    return rects


RECTS = screen_rects(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src"), "ui/geometry.h")


def corners(name, grow=0):
    """A named rectangle as (x1, y1, x2, y2), both corners included; `grow` columns and rows more."""
    x, y, w, h = RECTS[name]
    return (x, y, x + w - 1 + grow, y + h - 1 + grow)


def middle(name):
    x, y, w, h = RECTS[name]
    return (x + w // 2, y + h // 2)


# Screen places, as (x1, y1, x2, y2) with both corners included. The zoom area with the window's
# outline, which lies one pixel out on the right and at the bottom.
ZOOM_AREA = corners("ZOOM_AREA", 1)
PAGE = corners("PAGE_RECT")
PALETTE_COLUMN = corners("PALETTE_COLUMN")
COLUMN_SCROLL = [corners("COLUMN_SCROLL_UP"), corners("COLUMN_SCROLL_DOWN")]
SNAP_SELECTOR = corners("SNAP_SELECTOR")
RGB_STEPS = corners("RGB_STEPS")
RGB_BARS = [(x1 + 16 * c, y1, x2 + 16 * c, y2) for c in range(3) for x1, y1, x2, y2 in [corners("RGB_RED_BAR")]]
COLOUR_GRID = corners("COLOR_GRID")
ZOOM_BUTTONS = corners("ZOOM_BUTTONS")
SWAP = corners("SWAP_BUTTON")
GREYSCALE = corners("GREYSCALE_BUTTON")
TOOLBAR_X = RECTS["TOOLBAR"][0] + 7
TOOLBAR_Y = RECTS["TOOLBAR"][1]
TOOLBAR_MODAL_ROWS = {8, 10, 12, 13}   # block copy masked, block copy, line tool, file browser
MAP_WINDOW = corners("MAP_WINDOW")
MAP_COPY_BUTTON = corners("MAP_COPY_BUTTON")
MAP_QUIT = middle("MAP_QUIT_BUTTON")
MAP_LOAD = corners("MAP_LOAD_BUTTON")
MAP_SAVE = corners("MAP_SAVE_BUTTON")
BROWSER_ROWS = corners("DIALOG_LIST")
BROWSER_UP = corners("DIALOG_UP")
BROWSER_DOWN = corners("DIALOG_DOWN")
BROWSER_LOAD = corners("DIALOG_ACTION")
BROWSER_CANCEL = middle("DIALOG_CANCEL")
BROWSER_AREA = corners("DIALOG")
NEUTRAL = (620, 420)   # no command answers a press here, in any mode


class Script:
    """The input script being written, with its frame count; dumps the state every so often."""

    def __init__(self, rng, dump_dir, dump_every):
        self.rng = rng
        self.lines = []
        self.frames = 0
        self.dump_dir = dump_dir
        self.dump_every = dump_every
        self.next_dump = dump_every
        self.dumps = []

    def state(self):
        """A state dump; every tenth also a screenshot, whose palette is the display's colour table."""
        path = os.path.join(self.dump_dir, "state-%05d.json" % len(self.dumps))
        self.lines.append("state " + path)
        shot = None
        if len(self.dumps) % 10 == 0:
            shot = os.path.join(self.dump_dir, "shot-%05d.png" % len(self.dumps))
            self.lines.append("shot " + shot)
        self.dumps.append((path, shot, self.frames))

    def wait(self, n=1):
        while n > 0:
            step = min(n, self.next_dump - self.frames)
            self.lines.append("wait %d" % step)
            self.frames += step
            n -= step
            if self.frames == self.next_dump:
                self.state()
                self.next_dump += self.dump_every

    def mouse(self, x, y):
        self.lines.append("mouse %d %d" % (x, y))

    def down(self, button):
        self.lines.append("down " + button)

    def up(self, button):
        self.lines.append("up " + button)

    def click(self, button, x, y, hold=1):
        self.mouse(x, y)
        self.down(button)
        self.wait(hold)
        self.up(button)
        self.wait(1)

    def key(self, name):
        # Two frames a key: the line tool reads one key every second frame, so the queue never fills.
        self.lines.append("key " + name)
        self.wait(2)

    def point_in(self, area):
        x1, y1, x2, y2 = area
        return self.rng.randint(x1, x2), self.rng.randint(y1, y2)

    def drift(self):
        """The pointer to a random place, held there for a few frames."""
        self.mouse(*self.anywhere())
        self.wait(self.rng.randint(1, 3))

    def anywhere(self):
        """A position on the screen, or now and then far outside it."""
        if self.rng.random() < 0.15:
            return self.rng.randint(-300, 1000), self.rng.randint(-300, 800)
        return self.rng.randint(0, 639), self.rng.randint(0, 479)

    def random_key(self, allow_known=True):
        r = self.rng.random()
        if allow_known and r < 0.7:
            return self.rng.choice(KNOWN_KEYS)
        if r < 0.85:
            return self.rng.choice(IDLE_KEYS)
        code = self.rng.randint(1, 511)
        return "#%d" % (code if code not in (CODE_ESC, CODE_ALT_X) else code + 1)


def main_loop_target(s):
    """A place for a press in the main loop, mostly on something that answers it."""
    r = s.rng.random()
    areas = [ZOOM_AREA, PAGE, PALETTE_COLUMN, SNAP_SELECTOR, RGB_STEPS, COLOUR_GRID, ZOOM_BUTTONS,
             SWAP, GREYSCALE] + COLUMN_SCROLL + RGB_BARS
    if r < 0.6:
        return s.point_in(s.rng.choice(areas))
    if r < 0.75:
        row = s.rng.choice([row for row in range(16) if row not in TOOLBAR_MODAL_ROWS])
        return TOOLBAR_X, TOOLBAR_Y + 16 * row + s.rng.randint(0, 15)
    if r < 0.78:
        # Now and then a modal command from the toolbar: the way back copes with all of them.
        return TOOLBAR_X, TOOLBAR_Y + 16 * s.rng.choice(sorted(TOOLBAR_MODAL_ROWS)) + 8
    return s.anywhere()


def random_action(s, target, keys=True, known_keys=True):
    """One random input event: a move, a click, a hold or a drag with any button, or a key."""
    r = s.rng.random()
    if r < 0.25:
        s.drift()
    elif r < 0.55:
        s.click("left", *target(s), hold=s.rng.randint(1, 3))
    elif r < 0.65:
        s.click(s.rng.choice(["right", "middle"]), *target(s))
    elif r < 0.75:
        # A drag: the button stays down while the mouse moves.
        button = s.rng.choice(["left", "left", "right", "middle"])
        s.mouse(*target(s))
        s.down(button)
        for _ in range(s.rng.randint(1, 6)):
            s.wait(s.rng.randint(1, 4))
            s.mouse(*target(s))
        s.wait(1)
        s.up(button)
        s.wait(1)
    elif keys:
        s.key(s.random_key(known_keys))
    else:
        s.wait(s.rng.randint(1, 3))


def back_to_idle(s):
    """From any mode back to the idle main loop. Pending keys are read first; right presses end
    block copy, the line tool and map block copy (a phase, then the mode); CANCEL closes the file
    browser; QUIT leaves the map editor. In the main loop none of these starts a command."""
    s.wait(40)
    for _ in range(2):
        s.click("right", *NEUTRAL)
        s.wait(2)
        s.click("right", *NEUTRAL)
        s.wait(2)
        s.click("left", *BROWSER_CANCEL)
        s.wait(2)
        s.click("left", *MAP_QUIT)
        s.wait(3)


def episode_main_loop(s):
    for _ in range(s.rng.randint(10, 60)):
        random_action(s, main_loop_target)


def episode_zoom(s):
    """The zoom commands and view moves in bursts, so every level and cell size comes up."""
    for _ in range(s.rng.randint(10, 40)):
        r = s.rng.random()
        if r < 0.5:
            s.key(s.rng.choice(["Tab", "Shift+Tab", "Up", "Down", "Left", "Right", "Grave"]))
        elif r < 0.8:
            k = s.rng.randint(0, 3)
            s.click("left", 18 + 16 * k, 357)
        else:
            s.click("left", *s.point_in(PAGE))


def episode_block_copy(s):
    row = s.rng.choice([8, 10])
    s.click("left", TOOLBAR_X, TOOLBAR_Y + 16 * row + 8)
    s.wait(2)
    s.click("left", *s.point_in(PAGE))           # anchor
    for _ in range(s.rng.randint(0, 4)):
        s.drift()
    s.click("left", *s.point_in(PAGE))           # confirm
    for _ in range(s.rng.randint(3, 25)):
        r = s.rng.random()
        if r < 0.4:
            s.click("left", *s.anywhere())        # stamp
        elif r < 0.5:
            s.key("Space")
        elif r < 0.55:
            s.click("middle", *s.anywhere())      # last stamp, end
        else:
            random_action(s, lambda s: s.anywhere())


def episode_line_tool(s):
    if s.rng.random() < 0.5:
        s.key("Del")
    else:
        s.click("left", TOOLBAR_X, TOOLBAR_Y + 16 * 12 + 8)
    s.wait(2)
    for _ in range(s.rng.randint(3, 30)):
        r = s.rng.random()
        if r < 0.5:
            area = s.rng.choice([PAGE, ZOOM_AREA])
            s.click("left", *s.point_in(area), hold=s.rng.randint(1, 3))
            s.wait(1)
        else:
            random_action(s, lambda s: s.point_in(s.rng.choice([PAGE, ZOOM_AREA])) if s.rng.random() < 0.7
                          else s.anywhere())


def browser_target(s, allow_load):
    r = s.rng.random()
    if r < 0.45:
        return s.point_in(BROWSER_ROWS)
    if r < 0.65:
        return s.point_in(s.rng.choice([BROWSER_UP, BROWSER_DOWN]))
    if r < 0.8 and allow_load:
        return s.point_in(BROWSER_LOAD)
    x, y = s.point_in(BROWSER_AREA)
    if not allow_load and 500 <= x <= 547 and 370 <= y <= 401:
        return BROWSER_ROWS[0], y   # keep off LOAD and CANCEL
    return x, y


def episode_browser(s, leave_with_esc):
    """With Esc as the way out, no press may load a file or cancel: the dialog must still be
    open when the Esc comes. Ctrl+O opens the same dialog, listing PNG pictures too."""
    r = s.rng.random()
    if r < 0.4:
        s.key("Alt+L")
    elif r < 0.6:
        s.key("Ctrl+O")
    else:
        s.click("left", TOOLBAR_X, TOOLBAR_Y + 16 * 13 + 8)
    s.wait(2)
    for _ in range(s.rng.randint(3, 25)):
        r = s.rng.random()
        if r < 0.6:
            s.click("left", *browser_target(s, not leave_with_esc))
        elif r < 0.7:
            # A held arrow scrolls one row a pass.
            s.mouse(*s.point_in(s.rng.choice([BROWSER_UP, BROWSER_DOWN])))
            s.down("left")
            s.wait(s.rng.randint(2, 12))
            s.up("left")
            s.wait(1)
        elif r < 0.8 and not leave_with_esc:
            # Select a row and load it: a directory is entered, a file loaded (closing the dialog).
            s.click("left", *s.point_in(BROWSER_ROWS))
            s.click("left", *s.point_in(BROWSER_LOAD))
            s.wait(2)
        else:
            random_action(s, lambda s: browser_target(s, not leave_with_esc))
    if leave_with_esc:
        s.key("Esc")
        s.wait(2)


# What the save dialog's name is typed with: a "/" makes a name it refuses.
SAVE_NAME_KEYS = ["a", "Z", "5", ".", "-", "_", "Space", "Backspace", "Backspace", "/"]


def episode_save(s):
    """The save dialog: typing, scrolling, rows picked (a file's name taken), the arrows. SAVE comes
    only right after a typed key, which drops the selected row, so it never enters a directory and
    the editor writes only where it runs; it ends with Esc, CANCEL or such a SAVE (a second one
    replaces a file that exists; a refused name leaves the dialog open for the way back)."""
    s.key("Alt+S")
    s.wait(2)
    for _ in range(s.rng.randint(3, 25)):
        r = s.rng.random()
        if r < 0.4:
            s.key(s.rng.choice(SAVE_NAME_KEYS))
        elif r < 0.55:
            s.key(s.rng.choice(["PageUp", "PageDown", "Home", "End"]))
        elif r < 0.65:
            s.lines.append("wheel " + s.rng.choice(["up", "down"]))
            s.wait(1)
        elif r < 0.85:
            s.click("left", *s.point_in(BROWSER_ROWS))
        else:
            s.click("left", *s.point_in(s.rng.choice([BROWSER_UP, BROWSER_DOWN])))
    r = s.rng.random()
    if r < 0.3:
        s.key("Esc")
    elif r < 0.6:
        s.click("left", *BROWSER_CANCEL)
    else:
        s.key("x")
        s.key("Enter")
        s.key("Enter")
    s.wait(2)


def map_target(s, allow_copy):
    r = s.rng.random()
    if r < 0.4:
        return s.point_in(MAP_WINDOW)
    if r < 0.6:
        return s.point_in(PAGE)
    if r < 0.7:
        return s.point_in(ZOOM_BUTTONS)
    if r < 0.78 and allow_copy:
        return s.point_in(MAP_COPY_BUTTON)
    x, y = s.anywhere()
    if 280 <= x <= 311 and 274 <= y <= 333:
        return s.point_in(MAP_WINDOW)   # keep off COPY, LOAD, SAVE and QUIT
    return x, y


def map_file_dialog(s):
    """LOAD or SAVE of the map screen opens its file dialog: a few moves about the list, never its
    LOAD or SAVE, then CANCEL or Esc, which close the dialog and leave the map editor open."""
    s.click("left", *s.point_in(s.rng.choice([MAP_LOAD, MAP_SAVE])))
    s.wait(2)
    for _ in range(s.rng.randint(1, 8)):
        s.click("left", *browser_target(s, False))
    if s.rng.random() < 0.5:
        s.click("left", *BROWSER_CANCEL)
    else:
        s.key("Esc")
    s.wait(2)


def map_editor_actions(s, count, allow_copy):
    for _ in range(count):
        r = s.rng.random()
        if r < 0.15:
            s.click("left", *s.point_in(PAGE))            # pick a pattern
        elif r < 0.3:
            # Paint by dragging across the map.
            s.mouse(*s.point_in(MAP_WINDOW))
            s.down("left")
            for _ in range(s.rng.randint(1, 8)):
                s.wait(1)
                s.mouse(*s.point_in(MAP_WINDOW))
            s.wait(1)
            s.up("left")
            s.wait(1)
        elif r < 0.4:
            s.click("right", *s.point_in(MAP_WINDOW))     # pick from the map
        elif r < 0.5:
            s.mouse(*s.point_in(MAP_WINDOW))
            s.key("Space")                                # erase
        elif r < 0.6:
            s.key(s.rng.choice(["Up", "Down", "Left", "Right"]))
        elif r < 0.66:
            # Hold an arrow button; now and then long enough to reach the end of the map.
            k = s.rng.randint(0, 3)
            s.mouse(18 + 16 * k, 357)
            s.down("left")
            s.wait(s.rng.choice([3, 10, 30, 520]))
            s.up("left")
            s.wait(1)
        elif r < 0.7:
            map_file_dialog(s)
        else:
            random_action(s, lambda s: map_target(s, allow_copy))


def open_map_editor(s):
    s.key("F8")
    s.wait(3)


def leave_map_editor(s):
    if s.rng.random() < 0.5:
        s.key("Esc")
        s.wait(3)
    else:
        s.click("left", *MAP_QUIT)
        s.wait(3)


def episode_map_editor(s):
    open_map_editor(s)
    map_editor_actions(s, s.rng.randint(5, 40), allow_copy=False)
    leave_map_editor(s)


def episode_map_copy(s):
    """Map block copy from the page or the map, placed and pasted, the map scrolled under the frame.
    At most one Esc: it always meets a phase (which it ends), never the waiting loop, whose Esc
    would end the mode and leave a later one to the map editor. Right presses then end the phase
    and the mode, and the map editor is known to be open."""
    esc_sent = False
    open_map_editor(s)
    if s.rng.random() < 0.5:
        map_editor_actions(s, s.rng.randint(2, 10), allow_copy=False)
    s.click("left", *s.point_in(MAP_COPY_BUTTON))
    for _ in range(s.rng.randint(1, 3)):
        source = s.rng.choice([PAGE, MAP_WINDOW])
        s.click("left", *s.point_in(source))          # start of the selection
        for _ in range(s.rng.randint(0, 4)):
            s.drift()
        s.click("left", *s.point_in(source))          # confirm
        for _ in range(s.rng.randint(1, 15)):
            r = s.rng.random()
            if r < 0.4:
                s.click("left", *s.anywhere())          # paste
            elif r < 0.6:
                s.key(s.rng.choice(["Up", "Down", "Left", "Right"]))
            elif r < 0.65 and not esc_sent:
                s.key("Esc")                            # ends the placing phase
                esc_sent = True
            else:
                s.drift()
    s.wait(40)
    for _ in range(2):
        s.click("right", *NEUTRAL)
        s.wait(2)
    leave_map_editor(s)


EPISODES = [
    (episode_main_loop, 6),
    (episode_zoom, 3),
    (episode_block_copy, 2),
    (episode_line_tool, 2),
    (lambda s: episode_browser(s, leave_with_esc=False), 2),
    (lambda s: episode_browser(s, leave_with_esc=True), 1),
    (episode_save, 1),
    (episode_map_editor, 2),
    (episode_map_copy, 2),
]


def generate(rng, frames, dump_dir, dump_every):
    s = Script(rng, dump_dir, dump_every)
    s.wait(10)   # start-up
    funcs = [f for f, w in EPISODES for _ in range(w)]
    while s.frames < frames:
        rng.choice(funcs)(s)
        back_to_idle(s)
    return s


# --- the directory the editor runs in ------------------------------------------------------------

def pcx_bytes(width, height, seed, ymax=None, bytes_per_line=None, version=5, bits=8):
    """A run-length PCX picture of our own making, with a palette block."""
    bpl = width + (width & 1) if bytes_per_line is None else bytes_per_line
    h = bytearray(128)
    h[0:4] = bytes([0x0A, version, 1, bits])
    struct.pack_into("<hhhh", h, 4, 0, 0, width - 1, height - 1 if ymax is None else ymax)
    h[65] = 1
    struct.pack_into("<h", h, 66, bpl)
    data = bytearray()
    for y in range(height):
        line = [((x // 4 + y // 4) * 13 + seed) % 256 for x in range(max(bpl, 0))]
        x = 0
        while x < len(line):
            n = 1
            while x + n < len(line) and line[x + n] == line[x] and n < 63:
                n += 1
            if n > 1 or line[x] >= 0xC0:
                data += bytes([0xC0 | n, line[x]])
            else:
                data.append(line[x])
            x += n
    pal = bytes([0x0C]) + bytes((i * (seed + 3) + k * 85) % 256 for i in range(256) for k in range(3))
    return bytes(h) + bytes(data) + pal


def make_tree(root):
    """root/up1/up2/up3/up4/work with pictures, broken files and subdirectories; returns work."""
    work = os.path.join(root, "up1", "up2", "up3", "up4", "work")
    os.makedirs(os.path.join(work, "SUB", "DEEPER"))
    os.makedirs(os.path.join(work, "DIR.PCX"))
    os.makedirs(os.path.join(work, "EMPTY"))
    files = {
        "TILES.PCX": pcx_bytes(64, 64, 1),
        "WIDE.PCX": pcx_bytes(320, 200, 2),
        "tiny.pcx": pcx_bytes(8, 8, 3),
        "a b'c\".PCX": pcx_bytes(16, 16, 4),
        "\ud55c\uae00.PCX": pcx_bytes(32, 16, 5),
        "SHORT.PCX": pcx_bytes(64, 64, 6)[:600],
        "TRUNC.PCX": pcx_bytes(64, 64, 7)[:900] + bytes(768),
        "OLD.PCX": pcx_bytes(16, 16, 8, version=3),
        "TALL.PCX": pcx_bytes(4, 40, 9, ymax=0x7FFF, bytes_per_line=0x7FFF)[:4000],
        "NEG.PCX": pcx_bytes(16, 16, 10, bytes_per_line=-4),
        "EMPTYF.PCX": b"",
        "NOTPCX.TXT": b"not a picture",
        os.path.join("SUB", "INNER.PCX"): pcx_bytes(48, 48, 11),
        os.path.join("SUB", "DEEPER", "LAST.PCX"): pcx_bytes(256, 256, 12),
    }
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    with open(os.fsencode(os.path.join(work, "")) + b"\xff\xfe.PCX", "wb") as f:
        f.write(pcx_bytes(8, 8, 13))
    os.mkfifo(os.path.join(work, "PIPE.PCX"))
    os.symlink("nowhere.pcx", os.path.join(work, "GONE.PCX"))
    os.symlink("LOOP.PCX", os.path.join(work, "LOOP.PCX"))
    os.symlink("SUB", os.path.join(work, "LINKDIR"))
    return work


# --- checks ------------------------------------------------------------------------------------

def check_state(st, previous_frame):
    """The list of broken invariants in one state dump."""
    bad = []
    level = st["zoom_level"]
    if not 0 <= level < len(ZOOM_TABLE):
        return ["zoom_level %d outside 0..7" % level]
    cells, largest = ZOOM_TABLE[level]
    cell_px = st["cell_px"]
    s = st["zoom_cells"] * cell_px
    if st["zoom_cells"] != cells:
        bad.append("zoom_cells %d, level %d has %d" % (st["zoom_cells"], level, cells))
    if not 5 <= cell_px <= largest:
        bad.append("cell_px %d outside 5..%d" % (cell_px, largest))
    if s > 320:
        bad.append("window side %d above 320" % s)
    if (st["zoom_x"], st["zoom_y"]) != (8 + (320 - s) // 2, 20 + (320 - s) // 2):
        bad.append("window at (%d, %d) is not centred for side %d" % (st["zoom_x"], st["zoom_y"], s))
    for axis in ("view_x", "view_y"):
        if not 0 <= st[axis] <= 256 - st["zoom_cells"]:
            bad.append("%s %d outside 0..%d" % (axis, st[axis], 256 - st["zoom_cells"]))
    pal = st["palette"]
    if len(pal) != 256 or any(not 0 <= c <= 63 for entry in pal for c in entry):
        bad.append("palette is not 256 entries of 0..63")
    for k, want in enumerate(UI_COLOURS):
        if tuple(pal[240 + k]) != want:
            bad.append("UI colour %d is %s, not %s" % (240 + k, pal[240 + k], want))
    if st["column_base"] % 16 != 0 or not 0 <= st["column_base"] <= 255:
        bad.append("column_base %d" % st["column_base"])
    if not 0 <= st["edix"] <= 492:
        bad.append("edix %d outside 0..492" % st["edix"])
    if not 0 <= st["ediy"] <= 498:
        bad.append("ediy %d outside 0..498" % st["ediy"])
    if st["snap_step"] not in (1, 8, 16):
        bad.append("snap_step %d" % st["snap_step"])
    if not 0 <= st["draw_color"] <= 255:
        bad.append("draw_color %d" % st["draw_color"])
    if st["fill_mode"] not in (0, 1) or st["magnifier_on"] not in (0, 1):
        bad.append("fill_mode %d, magnifier_on %d" % (st["fill_mode"], st["magnifier_on"]))
    if not (4 <= st["mouse_x"] <= 630 and 16 <= st["mouse_y"] <= 470):
        bad.append("mouse (%d, %d) outside the pointer limits" % (st["mouse_x"], st["mouse_y"]))
    for name in ("edit_r", "edit_g", "edit_b"):
        if not 0 <= st[name] <= 31:
            bad.append("%s %d outside 0..31" % (name, st[name]))
    if not 0 <= st["held_pattern"] <= 0x1FFF:
        bad.append("held_pattern %d" % st["held_pattern"])
    for x, y, v in st["pattern_map"]:
        if not (0 <= x < 512 and 0 <= y < 512 and 0 < v <= 0x1FFF):
            bad.append("map cell (%d, %d) = %d" % (x, y, v))
            break
    if st["entry_count"] < 0:
        bad.append("entry_count %d" % st["entry_count"])
    if st["frame"] <= previous_frame:
        bad.append("frame %d does not follow %d" % (st["frame"], previous_frame))
    return bad


def png_palette(path):
    """The PLTE chunk of a PNG file as a list of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    at = 8
    while at + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        if kind == b"PLTE":
            body = data[at + 8:at + 8 + length]
            return [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        at += 12 + length
    return []


def check_shot(path):
    """The broken invariants of one screenshot: the display's UI colours as stored in the PNG."""
    pal = png_palette(path)
    if len(pal) != 256:
        return ["screenshot has %d palette entries" % len(pal)]
    bad = []
    for k, want in enumerate(UI_COLOURS):
        stored = tuple((c << 2) | (c >> 4) for c in want)
        if pal[240 + k] != stored:
            bad.append("display colour %d is %s, not %s" % (240 + k, pal[240 + k], stored))
    return bad


def run(args, seed):
    rng = random.Random(seed)
    if args.root:
        root = os.path.abspath(args.root)
        os.makedirs(root)
    else:
        root = tempfile.mkdtemp(prefix="veldine-soak-")
    try:
        dump_dir = os.path.join(root, "dumps")
        os.mkdir(dump_dir)
        work = make_tree(root)
        script = generate(rng, args.frames, dump_dir, args.dump_every)
        script_path = os.path.join(root, "soak.txt")
        with open(script_path, "w") as f:
            f.write("\n".join(script.lines) + "\n")
        timeout = max(120, args.frames // 50)
        proc = subprocess.run([args.binary, "--headless", "--script", script_path], cwd=work,
                              capture_output=True, timeout=timeout)
        failures = []
        out = proc.stdout.decode("utf-8", "replace")
        err = proc.stderr.decode("utf-8", "replace")
        if proc.returncode != 0:
            failures.append("exit status %d" % proc.returncode)
        if out.rstrip("\n").split("\n")[-1] != CLOSING_LINE:
            failures.append("closing line missing; output ends %r" % out[-200:])
        if err:
            failures.append("standard error: " + err[-4000:])
        previous = -1
        checked = 0
        for path, shot, frame in script.dumps:
            if not os.path.exists(path):
                failures.append("no state dump for frame %d: the run ended early" % frame)
                break
            with open(path, "rb") as f:
                st = json.loads(f.read().decode("utf-8", "surrogateescape"))
            bad = check_state(st, previous) + (check_shot(shot) if shot else [])
            if bad:
                failures.append("frame %d: %s" % (st["frame"], "; ".join(bad)))
                break
            previous = st["frame"]
            checked += 1
        print("soak: seed %d, %d frames scripted, %d state dumps checked" % (seed, script.frames, checked))
        if failures:
            kept = os.path.join(tempfile.gettempdir(), "veldine-soak-failed-%d.txt" % seed)
            shutil.copy(script_path, kept)
            for f in failures:
                print("soak: FAILED: " + f)
            print("soak: failing seed %d (script kept in %s; rerun with --seed %d --frames %d)"
                  % (seed, kept, seed, args.frames))
            return 1
        return 0
    finally:
        if not args.keep and not args.root:
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("soak: kept " + root)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--binary", required=True)
    p.add_argument("--frames", type=int, default=20000)
    p.add_argument("--seed", type=int, default=None, help="random when left out")
    p.add_argument("--dump-every", type=int, default=100)
    p.add_argument("--keep", action="store_true", help="keep the temporary tree and dumps")
    p.add_argument("--root", help="run in this new directory and keep it (for comparing two builds)")
    args = p.parse_args()
    args.binary = os.path.abspath(args.binary)   # the editor runs in the temporary tree
    seed = args.seed if args.seed is not None else random.SystemRandom().randint(1, 2**31 - 1)
    sys.exit(run(args, seed))


if __name__ == "__main__":
    main()
