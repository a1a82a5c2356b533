#!/usr/bin/python3
"""Exports a page (and a map region) for one console, assembles a ROM around the files, runs it
in an emulator and compares the emulator's frame pixel for pixel with the page as it must look.

    emu_test.py --target gba|snes|md|sms|gg|pce --case page|scroll|edge|corner|raw|region|attrs|metatiles
                --veldine BIN [--mgba-frame BIN]

Exit 0 pass, 1 fail, 77 skipped (a tool is missing: the reason is printed)."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import page  # noqa: E402
import roms  # noqa: E402
import run_emu  # noqa: E402

SKIP = 77
REGION = (100, 37, 20, 20)          # map cells x, y, w, h: 40 x 40 entries, four 32x32 blocks
# Where a plane row is 32 entries (Master System, Game Gear, PC Engine): 32 x 40 entries, taller
# than the name table or BAT, whose rows the ROM takes as the screen shows them.
NARROW_REGION = (100, 37, 16, 20)

# Each case: export options, scroll position of the frame.
CASES = {
    "page": ([], (0, 0)),
    "scroll": (["--no-flip", "--tile-base", "40"], (77, 141)),
    "raw": (["--no-dedupe"], (5, 250)),
    "region": (["--map", "MAP.BIN", "--region", "REGION"], (200, 180)),
    # The region with MAP.ATR beside MAP.BIN: cells whose palette override is another of the page's banks.
    "attrs": (["--map", "MAP.BIN", "--region", "REGION"], (200, 180)),
    # GBA only: the ROM draws REGION from the raw map through the metatiles, as game code would.
    "metatiles": (["--map", "MAP.BIN"], (200, 180)),
    # Game Gear only: its window at the plane's right and bottom edges, round which it wraps.
    "edge": ([], (203, 250)),
    "corner": (["--no-flip"], (255, 255)),
    # GBA and SNES: the ROM links the arrays of the export's PAGE.s, assembled by itself.
    "asm": (["--format", "asm"], (19, 203)),
    # GBA only: tiles and entries packed, unpacked into video memory by the BIOS.
    "lz77": (["--compress", "lz77"], (0, 0)),
    "rle": (["--compress", "rle"], (33, 17)),
}
PACKINGS = {"lz77": 0x12, "rle": 0x15}   # the BIOS calls, LZ77UnCompVram and RLUnCompVram
# Scroll positions of the targets whose frames differ: the Master System's fine horizontal scroll
# leaves the leftmost pixels in the border colour, so it scrolls by whole tiles.
SCROLLS = {"sms": {"scroll": (80, 141)}}
TILE_BASES = {"pce": 100}   # the scroll case's tile base where 40 is not one (the PC Engine's least is 64)


def widen5(c):
    return (c << 3) | (c >> 2)


# Each target: frame size, how its emulator widens the exported colour (5 bits on GBA and SNES,
# c5 >> 2 on the Mega Drive and PC Engine, c5 >> 3 on the Master System, c5 >> 1 on the Game Gear).
TARGETS = {
    "gba": ((240, 160), lambda rgb: tuple(widen5(c) for c in rgb)),
    "snes": ((256, 224), lambda rgb: tuple(widen5(c) for c in rgb)),
    "md": ((256, 224), lambda rgb: tuple(34 * (c >> 2) for c in rgb)),
    "sms": ((256, 192), lambda rgb: tuple(85 * (c >> 3) for c in rgb)),
    "gg": ((160, 144), lambda rgb: tuple(17 * (c >> 1) for c in rgb)),
    "pce": ((256, 224), lambda rgb: tuple(36 * (c >> 2) for c in rgb)),
}
# mednafen's module for each target, and the picture's place in its snapshot.
MODULES = {"snes": "snes_faust", "md": "md", "sms": "sms", "gg": "gg", "pce": "pce"}
CROPS = {"sms": (0, 24, 256, 216), "pce": (0, 4, 256, 228)}
# The banks of the page: two on the consoles with two palettes (3 and 9, which must pack).
PAGE_BANKS = {"sms": (3, 9), "gg": (3, 9)}
# The name table (Master System, Game Gear) or BAT (PC Engine) the ROM loads: rows of 32 entries,
# into which a game copies the exported rows as the screen scrolls, row r into row r mod ROWS.
NAME_ROWS = {"sms": 28, "gg": 28, "pce": 32}


def skip_reason(target, mgba_frame):
    missing = roms.missing_tools(target)
    if target == "gba" and not (mgba_frame and os.access(mgba_frame, os.X_OK)):
        missing.append("the libmgba frame runner (libmgba-dev)")
    if target != "gba":
        missing += [t for t in ("Xvfb", "xdotool") if shutil.which(t) is None]
        if run_emu.MEDNAFEN is None:
            missing.append("mednafen")
    return ", ".join(missing)


def export(veldine, target, options, work):
    """Runs the export; returns the directory of the files."""
    out = os.path.join(work, "out")
    os.makedirs(out)
    options = [os.path.join(work, o) if o == "MAP.BIN" else o for o in options]
    done = subprocess.run([veldine, "--export", target, *options, "--out", out, os.path.join(work, "PAGE.PNG")],
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError(f"export exited {done.returncode}: {done.stdout}{done.stderr}")
    return out


def case_of(target, case):
    """The export's options for case on target, the frame's scroll position, the region and the
    tile base the entries count from."""
    options, scroll = CASES[case]
    region = NARROW_REGION if target in NAME_ROWS else REGION
    options = [",".join(map(str, region)) if o == "REGION" else o for o in options]
    if "--tile-base" in options:
        at = options.index("--tile-base") + 1
        options[at] = str(TILE_BASES.get(target, options[at]))
        base = int(options[at])
    else:
        base = 64 if target == "pce" else 0
    return options, SCROLLS.get(target, {}).get(case, scroll), region, base


def name_table(entries, rows, first):
    """The name table or BAT of `rows` rows of 32 entries as a game fills it to show the exported
    rows from row `first` on: row r (wrapping round the exported rows) into row r mod rows."""
    exported = len(entries) // 64
    table = bytearray(64 * rows)
    for r in range(first, first + rows):
        table[r % rows * 64:(r % rows + 1) * 64] = entries[r % exported * 64:(r % exported + 1) * 64]
    return bytes(table)


def row_layout(target, case, scroll, base):
    """The symbols of the Master System's, Game Gear's and PC Engine's ROMs, whose plane is the
    exported rows: 32 entries wide, 32 rows (the page) or 2H (the region)."""
    x, y = scroll
    if target == "pce":
        symbols = {"SCROLL_X": x, "SCROLL_Y": y % 256}
    else:
        # The Game Gear's window lies at x 48, y 24 of the frame the registers scroll.
        left, top = (48, 24) if target == "gg" else (0, 0)
        symbols = {"SCROLL_H": (left - x) % 256, "SCROLL_V": (y - top) % 224}
    symbols["TILE_BASE"] = base
    return symbols, (32, 2 * NARROW_REGION[3] if case == "region" else 32)


def layout(target, case, base):
    """The ROM's symbols for the entries exported in case: plane size and scroll."""
    tall = wide = False
    symbols = {"TILE_BASE": base}
    if case == "region":
        wide, tall = 2 * REGION[2] > 32, 2 * REGION[3] > 32
    if case == "metatiles":
        wide = tall = True
        symbols.update(zip(("REGION_X", "REGION_Y", "REGION_W", "REGION_H"), REGION))
    if target == "md":
        # A region comes in rows of a 64-entry plane.
        symbols["PLANE_SIZE"] = (0x11 if tall else 0x01) if case == "region" else 0x00
        size = ((64 if case == "region" else 32), (64 if tall else 32))
    else:
        symbols["BG_SIZE"] = wide | tall << 1
        size = (64 if wide else 32, 64 if tall else 32)
    symbols["SCROLL_X"], symbols["SCROLL_Y"] = CASES[case][1]
    return symbols, size


def compare(frame, expected, name, keep_dir):
    if frame.size != expected.size:
        return f"frame is {frame.size}, expected {expected.size}"
    width = frame.size[0]
    wrong = [i for i, (a, b) in enumerate(zip(frame.getdata(), expected.getdata())) if a != b]
    if not wrong:
        return None
    os.makedirs(keep_dir, exist_ok=True)
    frame.save(os.path.join(keep_dir, name + "-frame.png"))
    expected.save(os.path.join(keep_dir, name + "-expected.png"))
    first = ", ".join(f"({i % width},{i // width}) {frame.getpixel((i % width, i // width))} "
                      f"not {expected.getpixel((i % width, i // width))}" for i in wrong[:5])
    return f"{len(wrong)} of {len(frame.getdata())} pixels differ, first {first}; frames kept in {keep_dir}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--target", choices=TARGETS, required=True)
    parser.add_argument("--case", choices=CASES, required=True)
    parser.add_argument("--veldine", required=True)
    parser.add_argument("--mgba-frame")
    parser.add_argument("--keep", default=os.path.join(os.getcwd(), "emu-frames"))
    args = parser.parse_args()
    if args.case == "metatiles" and args.target != "gba":
        parser.error("the metatiles case is the GBA's")
    reason = skip_reason(args.target, args.mgba_frame)
    if reason:
        print(f"SKIPPED: missing {reason}")
        return SKIP

    if args.case in ("edge", "corner") and args.target != "gg":
        parser.error("the edge and corner cases are the Game Gear's")
    if (args.case in PACKINGS and args.target != "gba") or (args.case == "asm" and args.target not in ("gba", "snes")):
        parser.error(f"the {args.case} case is not the {args.target}'s")
    pixels, palette8 = page.make_page(banks=PAGE_BANKS.get(args.target, page.BANKS))
    cells = page.make_map()
    options, scroll, region, base = case_of(args.target, args.case)
    attrs = page.make_attrs(cells, region, PAGE_BANKS.get(args.target, page.BANKS)) if args.case == "attrs" else None
    # The layouts of a region's entries are the same with attributes.
    kind = "region" if args.case == "attrs" else args.case
    (width, height), widen = TARGETS[args.target]
    with tempfile.TemporaryDirectory() as work:
        page.save_page(os.path.join(work, "PAGE.PNG"), pixels, palette8)
        page.save_map_bin(os.path.join(work, "MAP.BIN"), cells)
        if attrs:
            page.save_map_atr(os.path.join(work, "MAP.ATR"), attrs)
        out = export(args.veldine, args.target, options, work)
        data = os.path.join(work, "data")
        os.makedirs(data)
        entries = "PAGE.REG" if kind == "region" else "PAGE.SCR"
        links = {"PAGE.CHR": "tiles.chr", "PAGE.PAL": "palettes.pal"}
        if args.target in NAME_ROWS:
            with open(os.path.join(out, entries), "rb") as f:
                table = name_table(f.read(), NAME_ROWS[args.target], scroll[1] // 8)
            with open(os.path.join(data, "names.bin"), "wb") as f:
                f.write(table)
            symbols, (plane_w, plane_h) = row_layout(args.target, kind, scroll, base)
        else:
            links[entries] = "entries.bin"
            symbols, (plane_w, plane_h) = layout(args.target, kind, base)
        if args.case == "metatiles":
            links.update({"PAGE.MTL": "metatiles.mtl", "PAGE.MAP": "map.bin"})
        sources = []
        if args.case == "asm":
            links, sources = {}, [os.path.join(out, "PAGE.s")]
            symbols["FROM_ASM"] = 1
        if args.case in PACKINGS:
            symbols["PACKED"] = PACKINGS[args.case]
        for exported, name in links.items():
            os.symlink(os.path.join(out, exported), os.path.join(data, name))
        rom = roms.build(args.target, data, work, symbols, sources)
        if args.target == "gba":
            frame = run_emu.run_mgba(args.mgba_frame, rom)
        else:
            frame = run_emu.run_mednafen(MODULES[args.target], rom)
            if args.target in CROPS:
                frame = frame.crop(CROPS[args.target])

    if kind in ("region", "metatiles"):
        plane = page.region_plane(pixels, cells, *region, plane_w * 8, plane_h * 8, attrs)
    else:
        plane = page.page_plane(pixels)
    expected = page.expected_frame(plane, palette8, widen, width, height, *scroll)
    failure = compare(frame, expected, f"{args.target}-{args.case}", args.keep)
    if failure:
        print(f"FAIL {args.target} {args.case}: {failure}")
        return 1
    print(f"ok {args.target} {args.case}: {width}x{height} frame from {scroll} matches")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (AssertionError, RuntimeError, subprocess.SubprocessError) as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
