#!/usr/bin/python3
"""Soak test: drives the real editor through a long random input script and checks the editor's
invariants on every state dump.

usage: soak.py --binary PATH [--frames N] [--seed S] [--dump-every N] [--keep] [--root DIR]

The script is a chain of episodes, each started from the idle main loop: random input in the
main loop (mouse anywhere, also far outside the screen, every button, every key of the editor's
key table, which `veldine --list-keys` gives, and some keys no loop acts on), and the modal
commands entered, used and left: block copy, line tool, file browser (Alt+L and Ctrl+O), save
dialog, map editor with its file dialogs and map block copy. The keys that end the program or leave
a loop (Esc, Alt+X, Ctrl+Q) are never sent at random; Esc is sent only to leave the file dialogs or
the map editor when the episode knows that one of them is open. A command of the key table the
soak does not name (COMMAND_USE) fails it before it runs.

Some episodes leave files and marked state dumps whose effects are checked after the run: F7's
overlay and F6's frame never reach a saved page (Alt+S and Ctrl+S, overlay on and off); Shift+F6
changes one cell at most and leaves it in one bank; Ctrl+N gives a page of 0 with the start-up
colours and no file; Ctrl+O's BANKS settings load a picture into banks; Ctrl+E's files (from the
main loop and from the map editor) decode, as the console lays them out, to the page saved beside
them; H and V flip the held pattern and the cell it is placed in; Ctrl+N in the map editor empties
the map. The first round runs each of them, so a short run checks them all. The saves go into
the directory the dialogs list, inside the temporary tree. Every episode ends with a way back that works from any mode (right presses, CANCEL, QUIT),
so the next one starts idle again.

The editor runs in a small temporary tree of pictures, broken files and directories, below a
chain of eight directories that hold only small pictures, listed before "..", so the browser may
walk up a few levels and stay inside it (every dump's directory is checked to lie in the tree: the
saves and exports land where the dialogs stand).

Checked on every dump: the zoom geometry matches its table row and is centred, the view lies in
the page, the UI colours are untouched, column_base is a multiple of 16, the map scroll stays in
range, and the other state keeps its ranges. The run must write every dump (no early end), end
with the closing line and status 0, and print nothing on standard error but the lines that say
where an export's files went and the system's text for a dialog's ERROR (the tree holds a link
that loops). On failure the seed is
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

# What the soak does with each command of the editor's key table (`veldine --list-keys`). A
# command of the table missing here fails the soak before it runs, so a key added to the editor is
# sent, and checked, once it is named here:
#   RANDOM: sent among the random keys of its loop; the invariants and the way back cover it
#   CHECKED: sent at random too, and by an episode that checks its effect after the run
#   NEVER: never sent at random (it ends the program or leaves the loop; episodes send it where
#          the way back needs it)
RANDOM, CHECKED, NEVER = "random", "checked", "never"
COMMAND_USE = {
    "quit": NEVER, "zoom_level_up": RANDOM, "zoom_level_down": RANDOM, "view_up": RANDOM,
    "view_left": RANDOM, "view_right": RANDOM, "view_down": RANDOM, "scroll_up": RANDOM,
    "scroll_down": RANDOM, "scroll_left": RANDOM, "scroll_right": RANDOM, "mirror_x": RANDOM,
    "mirror_y": RANDOM, "line_tool": RANDOM, "bank_check": RANDOM, "file_browser": RANDOM,
    "map_editor": RANDOM, "grid_step": RANDOM, "magnifier": RANDOM, "full_screen": RANDOM,
    "undo": RANDOM, "redo": RANDOM,
    "console_view": RANDOM, "bank_swap": RANDOM, "bank_merge": RANDOM,
    "bank_overlay_toggle": CHECKED, "bad_cell_next": CHECKED, "bad_cell_fit": CHECKED,
    "page_new": CHECKED, "file_open": CHECKED, "save_as": CHECKED, "save": CHECKED, "export": CHECKED,
    "map_scroll_up": RANDOM, "map_scroll_down": RANDOM, "map_scroll_left": RANDOM,
    "map_scroll_right": RANDOM, "map_erase": RANDOM, "map_undo": RANDOM, "map_redo": RANDOM,
    "held_flip_h": CHECKED, "held_flip_v": CHECKED, "map_clear": CHECKED, "map_export": CHECKED,
    "held_override_back": RANDOM, "held_override_on": RANDOM, "held_priority": RANDOM, "priority_view": RANDOM,
    "map_leave": NEVER,
}


def command_keys(binary):
    """The editor's key table as (place, code, command name) rows: place is editor, everywhere or map."""
    out = subprocess.run([binary, "--list-keys"], check=True, capture_output=True, text=True).stdout
    return [(place, int(code), name) for place, code, name in (line.split() for line in out.splitlines())]


class Keys:
    """The keys the random input sends, by loop, taken from the editor's key table."""

    def __init__(self, rows):
        self.unknown = sorted({name for _, _, name in rows if name not in COMMAND_USE})
        sent = [(place, code) for place, code, name in rows if COMMAND_USE.get(name) != NEVER]
        everywhere = ["#%d" % code for place, code in sent if place == "everywhere"]
        self.editor = ["#%d" % code for place, code in sent if place == "editor"] + everywhere
        self.map = ["#%d" % code for place, code in sent if place == "map"] + everywhere
        # In a load dialog that Esc must still find open: Enter there is LOAD, which may close it.
        self.dialog = [k for k in self.editor if k != "#13"]
        self.known = {code for _, code, _ in rows}
        # The keys that end the program or leave a loop are never sent at random.
        self.never = {code for place, code, name in rows if COMMAND_USE.get(name) == NEVER}
        # Keys no loop acts on.
        self.idle = ["#%d" % c for c in IDLE_CANDIDATES if c not in self.known]


# Codes tried as keys that do nothing: F5, F9, letters, digits, signs and codes no key gives.
IDLE_CANDIDATES = [319, 323, 97, 90, 53, 113, 33, 125, 1, 8, 255, 256, 300, 302, 330, 400, 511]
KEYS = None   # the Keys of the binary under test, set before the script is made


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
        self.marks = []    # state dumps for the checks after the run
        self.checks = []   # (check, arguments) run after the run, with the files it left
        self.saved = 0
        self.first_round = None   # the BANKS clicks of the first round's loads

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

    def random_key(self, allow_known=True, place="editor"):
        r = self.rng.random()
        if allow_known and r < 0.7:
            return self.rng.choice({"map": KEYS.map, "dialog": KEYS.dialog}.get(place, KEYS.editor))
        if r < 0.85:
            return self.rng.choice(KEYS.idle)
        code = self.rng.randint(1, 511)
        while code in KEYS.never:
            code += 1
        return "#%d" % code

    def mark(self):
        """A state dump of its own, for a check after the run; returns its path."""
        path = os.path.join(self.dump_dir, "mark-%05d.json" % len(self.marks))
        self.marks.append(path)
        self.lines.append("state " + path)
        return path

    def name(self, prefix):
        """A file name no other save of the run uses."""
        self.saved += 1
        return "%s%05d" % (prefix, self.saved)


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


def random_action(s, target, keys=True, known_keys=True, place="editor"):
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
        s.key(s.random_key(known_keys, place))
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
            random_action(s, lambda s: browser_target(s, not leave_with_esc),
                          place="dialog" if leave_with_esc else "editor")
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
            random_action(s, lambda s: map_target(s, allow_copy), place="map")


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


# --- episodes whose effects are checked after the run ----------------------------------------------

def save_page(s, prefix="SP"):
    """Alt+S, a new name typed over the one offered, SAVE: the page somewhere in the tree (the
    dialog lists the directory the browser was in last). CANCEL closes a dialog left open. The name
    ends in .SAV, so the page is written as a PCX that no load dialog lists: random input never
    loads it, so never writes over it by a later Ctrl+S either (see end_saves)."""
    name = s.name(prefix) + ".SAV"
    s.key("Alt+S")
    s.wait(3)
    s.lines.append("text " + name)
    s.wait(1)
    s.key("Enter")
    s.wait(3)
    s.click("left", *BROWSER_CANCEL)
    s.wait(2)
    return name


def end_saves(s):
    """The page's file after an episode that saved checked pages: one more, unchecked, so that the
    random Ctrl+S of later episodes writes there and not over a checked one."""
    save_page(s, "SX")


def episode_overlay(s):
    """F7 and F6's frame are composited over the shown frame, never drawn into the page: saves
    with the overlay on and off, before and after F6, hold the same page."""
    names = [save_page(s)]
    s.key("F7")
    s.wait(s.rng.randint(2, 6))
    if s.rng.random() < 0.7:
        s.key("F6")
        s.wait(3)
    names.append(save_page(s))
    # Ctrl+S writes over the file the page was just saved to, the overlay still on.
    s.key("Ctrl+S")
    s.wait(3)
    s.key("F7")
    s.wait(3)
    names.append(save_page(s))
    s.checks.append((check_same_pages, names))
    end_saves(s)


def episode_fit(s):
    """F6 brings a bad cell into view, Shift+F6 fits it: the two saves differ in that one 8x8 cell
    at most, and it then lies in one bank."""
    if s.rng.random() < 0.5:
        s.key("F7")
        s.wait(2)
    before = save_page(s)
    s.key("F6")
    s.wait(3)
    s.key("Shift+F6")
    s.wait(3)
    s.checks.append((check_fit, [before, save_page(s)]))
    end_saves(s)


def load_with_banks(s):
    """Ctrl+O, its BANKS switch clicked 0 to 2 times (the setting is kept for the run, so a run
    meets all three), an entry picked by its first letter and loaded; CANCEL closes a dialog a
    directory or a refused file left open. The page saved after it, with the state that says
    which setting loaded, is checked."""
    s.key("Ctrl+O")
    s.wait(3)
    for _ in range(s.rng.choice([0, 1, 1, 2]) if s.first_round is None else s.first_round):
        s.click("left", *middle("DIALOG_BANKS_SWITCH"))
    s.key(s.rng.choice(["T", "W", "I", "L", "t"]))
    s.key("Enter")
    s.wait(4)
    s.click("left", *BROWSER_CANCEL)
    s.wait(2)
    state = s.mark()
    s.checks.append((check_banks, [state, save_page(s)]))


def export_files(s, from_map):
    """Ctrl+E (in the main loop, or in the map editor with the map), a new name, EXPORT; returns NAME."""
    name = s.name("SE")
    if from_map:
        open_map_editor(s)
    s.key("Ctrl+E")
    s.wait(3)
    s.lines.append("text " + name)
    s.wait(1)
    s.key("Enter")
    s.wait(4)
    s.click("left", *BROWSER_CANCEL)
    s.wait(2)
    if from_map:
        leave_map_editor(s)
    return name


def episode_new_page_and_export(s):
    """Ctrl+N: a page of 0 with the start-up colours and no file; exported, its files decode to
    it. Then now and then a picture loaded through Ctrl+O's BANKS
    switch, and its export: where the files are written, they decode to the page."""
    s.key("Ctrl+N")
    s.wait(3)
    state = s.mark()
    page = save_page(s)
    s.checks.append((check_new_page, [state, page]))
    # A page of 0 every console takes with the dialog's first settings, which the first round has;
    # later a random click may have turned DEDUP off, and 1024 tiles are too many for some.
    s.checks.append((check_export, [export_files(s, s.rng.random() < 0.3), page, s.first_round is not None]))
    if s.rng.random() < 0.5 or s.first_round is not None:
        load_with_banks(s)
        page = save_page(s)
        s.checks.append((check_export, [export_files(s, s.rng.random() < 0.3), page, False]))
    end_saves(s)


def episode_map_flips_and_clear(s):
    """In the map editor: a pattern picked from the page, H and V (either case), placed: the cell
    and the held pattern carry the flips; Ctrl+N then empties the map."""
    open_map_editor(s)
    c, r = s.rng.randint(0, 15), s.rng.randint(0, 15)
    if (c, r) == (0, 0):
        c = 1
    px, py = RECTS["PAGE_RECT"][0] + 16 * c + 8, RECTS["PAGE_RECT"][1] + 16 * r + 8
    s.click("left", px, py)
    held = 16 * r + c
    for _ in range(s.rng.randint(1, 4)):
        k = s.rng.choice(["H", "h", "V", "v"])
        s.key(k)
        held ^= 0x2000 if k in "Hh" else 0x4000
    wc, wr = s.rng.randint(0, 19), s.rng.randint(0, 13)
    s.click("left", RECTS["MAP_WINDOW"][0] + 16 * wc + 8, RECTS["MAP_WINDOW"][1] + 16 * wr + 8)
    s.wait(2)
    s.checks.append((check_flips, [s.mark(), held, wc, wr]))
    s.key("Ctrl+N")
    s.wait(3)
    s.checks.append((check_map_empty, [s.mark()]))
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
    (episode_overlay, 1),
    (episode_fit, 1),
    (episode_new_page_and_export, 1),
    (episode_map_flips_and_clear, 1),
]
# Every one of these runs in the first round, so that a short run checks them all; the BANKS switch
# is clicked once in each of three, so they load with all three settings.
CHECKING_EPISODES = [episode_overlay, episode_fit, episode_map_flips_and_clear] + [episode_new_page_and_export] * 3


def generate(rng, frames, dump_dir, dump_every):
    s = Script(rng, dump_dir, dump_every)
    s.wait(10)   # start-up
    funcs = [f for f, w in EPISODES for _ in range(w)]
    s.first_round = 1
    for f in CHECKING_EPISODES:
        run_episode(s, f)
    s.first_round = None
    while s.frames < frames:
        run_episode(s, rng.choice(funcs))
    return s


def run_episode(s, episode):
    """An episode and the way back. The files an episode leaves for its checks are its own only
    until random input meets them again (a Ctrl+S, a save or an export over the same name): a
    state dump at its end marks the time, and a check skips files written after it."""
    before = len(s.checks)
    episode(s)
    if len(s.checks) > before:
        end = s.mark()
        s.checks[before:] = [(check, args, end) for check, args in s.checks[before:]]
    back_to_idle(s)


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


# The chain of directories above the working one. Each holds PAD_PICTURES small pictures, which a
# file dialog lists before "..", so that a random walk up the chain must first scroll that far down
# a listing: the soak's saves and exports land where the dialog stands, and the dialog must never
# leave the tree (the run checks every dump's directory too).
CHAIN = ["up%d" % i for i in range(1, 9)]
PAD_PICTURES = 40


def make_tree(root):
    """root/up1/.../up8/work with pictures, broken files and subdirectories; returns work."""
    work = os.path.join(root, *CHAIN, "work")
    os.makedirs(os.path.join(work, "SUB", "DEEPER"))
    for depth in range(1, len(CHAIN) + 1):
        for i in range(PAD_PICTURES):
            with open(os.path.join(root, *CHAIN[:depth], "P%02d.PCX" % i), "wb") as f:
                f.write(pcx_bytes(8, 8, i))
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
    # A cell value: the pattern number in bits 0..12 and the flips in 13 and 14; nothing the soak
    # loads sets bit 15.
    if not 0 <= st["held_pattern"] <= 0x7FFF:
        bad.append("held_pattern %d" % st["held_pattern"])
    for x, y, v in st["pattern_map"]:
        if not (0 <= x < 512 and 0 <= y < 512 and 0 < v <= 0x7FFF):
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


# --- the checks after the run, on the files and marked states it left ------------------------------

def start_palette():
    """The colours the editor starts with, 6 bits a component."""
    pal = [(0, 0, 0)] * 256
    for i in range(32):
        v = 2 * i
        for k, (r, g, b) in enumerate([(v, v, v), (v, 0, 0), (0, v, 0), (0, 0, v), (v, v, 0), (0, v, v), (v, 0, v)]):
            pal[32 * k + i] = (r, g, b)
    pal[0] = (8, 14, 8)
    return pal[:240] + UI_COLOURS


def read_page(files, name):
    """(pixels, 6-bit palette) of a saved page, as Pillow reads the PCX; None when it was not written."""
    from PIL import Image
    path = files.get(name)
    if path is None:
        return None
    with Image.open(path) as im:
        im.load()
        if im.mode != "P" or im.size != (256, 256):
            raise ValueError("%s is %s %s, not a 256x256 indexed picture" % (name, im.mode, im.size))
        pixels = list(im.getdata())
        pal8 = im.getpalette()[:768]
    return pixels, [tuple(c >> 2 for c in pal8[i:i + 3]) for i in range(0, 768, 3)]


def need_page(files, name):
    page = read_page(files, name)
    if page is None:
        raise ValueError("%s was not saved" % name)
    return page


def cells_off_one_bank(pixels):
    """The 8x8 cells (cx, cy) whose pixels are not of one bank of 0..14 (colour 16k of any bank aside)."""
    bad = []
    for cy in range(32):
        for cx in range(32):
            cell = [pixels[(cy * 8 + y) * 256 + cx * 8 + x] for y in range(8) for x in range(8)]
            banks = {p >> 4 for p in cell if p % 16}
            if any(p >= 240 for p in cell) or len(banks) > 1 or 15 in banks:
                bad.append((cx, cy))
    return bad


def check_same_pages(files, marks, names):
    pages = [need_page(files, n) for n in names]
    return [] if all(p == pages[0] for p in pages) else ["the overlay changed the page: %s differ" % ", ".join(names)]


def check_fit(files, marks, names):
    (before, pal_before), (after, pal_after) = need_page(files, names[0]), need_page(files, names[1])
    changed = {((i % 256) // 8, (i // 256) // 8) for i in range(65536) if before[i] != after[i]}
    if len(changed) > 1 or pal_before != pal_after:
        return ["Shift+F6 changed %d cells (and the colours: %s)" % (len(changed), pal_before != pal_after)]
    if changed and changed & set(cells_off_one_bank(after)):
        return ["the cell %s Shift+F6 fitted is not in one bank" % sorted(changed)]
    return []


def check_banks(files, marks, args):
    state, name = marks[args[0]], args[1]
    pixels, _ = need_page(files, name)
    if state["open_banks"] in (1, 2) and state["file_name"] != "NONAME":
        bad = cells_off_one_bank(pixels)
        if bad:
            return ["BANKS %d loaded %s with %d cells off one bank, the first %s"
                    % (state["open_banks"], state["file_name"], len(bad), bad[0])]
    return []


def check_new_page(files, marks, args):
    state, name = marks[args[0]], args[1]
    pixels, pal = need_page(files, name)
    bad = []
    if any(pixels):
        bad.append("Ctrl+N left %d pixels not 0" % sum(1 for p in pixels if p))
    if [tuple(c) for c in state["palette"]] != start_palette() or pal != start_palette():
        bad.append("Ctrl+N's colours are not the start-up colours")
    if state["file_name"] != "NONAME":
        bad.append("Ctrl+N left the file %r" % state["file_name"])
    return bad


def check_flips(files, marks, args):
    state, held, wc, wr = marks[args[0]], args[1], args[2], args[3]
    cells = {(x, y): v for x, y, v in state["pattern_map"]}
    cell = cells.get((state["edix"] + wc, state["ediy"] + wr), 0)
    if state["held_pattern"] != held or cell != held:
        return ["H and V: held %d and placed %d, not %d" % (state["held_pattern"], cell, held)]
    return []


def check_map_empty(files, marks, args):
    return ["Ctrl+N in the map editor left %d cells" % len(marks[args[0]]["pattern_map"])] if marks[args[0]]["pattern_map"] else []


# How each console lays out its files, as the README's table gives it: the tile's bytes, the byte
# order, the map entry's fields (mask of the tile, shifts of the flips or None, the palette's shift
# and width), the first tile's number, the colour word made from 5-bit components, its bytes.
def _word_gba(r, g, b): return r | g << 5 | b << 10
def _word_md(r, g, b): return (r >> 2) << 1 | (g >> 2) << 5 | (b >> 2) << 9
def _word_sms(r, g, b): return r >> 3 | (g >> 3) << 2 | (b >> 3) << 4
def _word_gg(r, g, b): return r >> 1 | (g >> 1) << 4 | (b >> 1) << 8
def _word_pce(r, g, b): return b >> 2 | (r >> 2) << 3 | (g >> 2) << 6


CONSOLE_FILES = {
    "GBA": ("low", "<", 0x3FF, 10, 11, 12, 4, 0, _word_gba, 2),
    "SNES": ("pairs", "<", 0x3FF, 14, 15, 10, 3, 0, _word_gba, 2),
    "Mega Drive": ("high", ">", 0x7FF, 11, 12, 13, 2, 0, _word_md, 2),
    "Master System": ("rows", "<", 0x1FF, 9, 10, 11, 1, 0, _word_sms, 1),
    "Game Gear": ("rows", "<", 0x1FF, 9, 10, 11, 1, 0, _word_gg, 2),
    "PC Engine": ("pairs", "<", 0xFFF, None, None, 12, 4, 64, _word_pce, 2),
}


def tile_pixel(tile, packing, x, y):
    if packing == "low":
        return tile[4 * y + x // 2] >> (4 * (x % 2)) & 15
    if packing == "high":
        return tile[4 * y + x // 2] >> (4 * (1 - x % 2)) & 15
    planes = [tile[2 * y], tile[2 * y + 1], tile[16 + 2 * y], tile[17 + 2 * y]] if packing == "pairs" \
        else [tile[4 * y + p] for p in range(4)]
    return sum(((planes[p] >> (7 - x)) & 1) << p for p in range(4))


def check_export(files, marks, args):
    name, page_name, must = args
    txt = files.get(name + ".TXT")
    if txt is None:
        return ["the export %s of a page of 0 was not written" % name] if must else []
    with open(txt, encoding="utf-8", errors="replace") as f:
        first = f.readline()
        rest = f.read()
    # A random click on the strip's FORMAT or PACK: the source forms and the packed files are held
    # against the binaries by the export's own tests.
    if "\npacked, " in rest or any(name + ext in files for ext in (".c", ".s")):
        return []
    console = first.partition(" exported for the ")[2].partition(":")[0]
    if console not in CONSOLE_FILES:
        return ["%s.TXT names no console the soak knows: %r" % (name, first)]
    packing, order, tile_mask, hbit, vbit, pshift, pbits, base, word, colour_bytes = CONSOLE_FILES[console]
    pixels, pal = need_page(files, page_name)
    data = {}
    for ext in ("CHR", "PAL", "SCR", "MTL"):
        if name + "." + ext not in files:
            return ["%s.%s is missing beside %s.TXT" % (name, ext, name)]
        with open(files[name + "." + ext], "rb") as f:
            data[ext] = f.read()
    if len(data["SCR"]) != 2048:
        return ["%s.SCR holds %d bytes" % (name, len(data["SCR"]))]
    fmt = order + ("B" if colour_bytes == 1 else "H")
    colours = [struct.unpack_from(fmt, data["PAL"], i)[0] for i in range(0, len(data["PAL"]), colour_bytes)]
    own_zero = console in ("Master System", "Game Gear")

    def page_word(q):
        r, g, b = pal[0 if q % 16 == 0 else q]
        return word(r >> 1, g >> 1, b >> 1)

    for cy in range(32):
        for cx in range(32):
            entry = struct.unpack_from(order + "H", data["SCR"], 2 * (cy * 32 + cx))[0]
            t = (entry & tile_mask) - base
            p = entry >> pshift & ((1 << pbits) - 1)
            h = hbit is not None and entry >> hbit & 1
            v = vbit is not None and entry >> vbit & 1
            tile = data["CHR"][32 * t:32 * t + 32]
            if t < 0 or len(tile) != 32:
                return ["%s: the entry of cell %d,%d names tile %d, past NAME.CHR" % (name, cx, cy, t + base)]
            for y in range(8):
                for x in range(8):
                    value = tile_pixel(tile, packing, 7 - x if h else x, 7 - y if v else y)
                    at = 16 * p + value if value or own_zero else 0
                    want = page_word(pixels[(cy * 8 + y) * 256 + cx * 8 + x])
                    if at >= len(colours) or colours[at] != want:
                        return ["%s (%s) shows page pixel %d,%d in colour word %s, not %04x"
                                % (name, console, cx * 8 + x, cy * 8 + y,
                                   "%04x" % colours[at] if at < len(colours) else "none", want)]
    return []


def files_in(root):
    """Every file of the tree by its name (the soak's saves have names no other file has)."""
    found = {}
    for folder, _, names in os.walk(root):
        for n in names:
            found.setdefault(n, os.path.join(folder, n))
    return found


def run_checks(script, root):
    files = files_in(root)
    marks = {}
    for path in script.marks:
        if os.path.exists(path):
            with open(path, "rb") as f:
                marks[path] = json.loads(f.read().decode("utf-8", "surrogateescape"))
    failures = []
    checked = 0
    for check, args, end in script.checks:
        if end not in marks:
            continue
        written = [f for f in files_named(files, args) if os.path.getmtime(f) > os.path.getmtime(end)]
        if written:
            continue   # random input wrote the file again later: nothing to hold it to
        try:
            failures += check(files, marks, args)
        except (ValueError, KeyError, OSError) as e:
            failures.append("%s: %s" % (check.__name__, e))
        checked += 1
    return failures, checked


def files_named(files, args):
    """The files of the tree a check's arguments name (a saved page, or an export's NAME)."""
    found = []
    for a in args:
        if isinstance(a, str):
            found += [files[n] for n in [a] + [a + "." + e for e in ("CHR", "PAL", "SCR", "MTL", "TXT")] if n in files]
    return found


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
        global KEYS
        KEYS = Keys(command_keys(args.binary))
        if KEYS.unknown:
            print("soak: FAILED: the soak sends no key of these commands, nor checks them: " + ", ".join(KEYS.unknown))
            return 1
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
        # An export says on standard error where its files went, and a dialog's ERROR the system's
        # reason for it; nothing else may come there.
        err = "".join(line for line in err.splitlines(True)
                      if not re.match(r"veldine: (\d+ files written in |cannot (load|write) '.*': )", line))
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
            if not st["cwd"].startswith(root + "/"):
                bad.append("the file dialogs left the tree for %s" % st["cwd"])
            if bad:
                failures.append("frame %d: %s" % (st["frame"], "; ".join(bad)))
                break
            previous = st["frame"]
            checked += 1
        if not failures:
            more, effects = run_checks(script, root)
            failures += more
        else:
            effects = 0
        print("soak: seed %d, %d frames scripted, %d state dumps and %d effects checked"
              % (seed, script.frames, checked, effects))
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
