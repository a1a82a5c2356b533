#!/usr/bin/python3
"""The export's source forms hold the bytes of its binaries: for each console the page (and, where
the assembler can hold it, a map and its region) is exported as bin, c and asm, and on the GBA
packed as well; the C is compiled by the host compiler into a program that writes its arrays out,
and the assembly is assembled by the console's assembler and its arrays cut out of the object by
their labels and lengths. NAME-SET.PNG is read back with Pillow against NAME.CHR and NAME.SCR.

    source_test.py --veldine BIN

Exit 0 pass, 1 fail, 77 skipped (a tool is missing: the reason is printed)."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "emu"))

import page  # noqa: E402
from PIL import Image  # noqa: E402

SKIP = 77
NAME = "2 lev-el"      # a name that needs both of the identifier's rules
ID = "_2_lev_el"
REGION = "100,37,16,16"
# Each console: its assembler, whether the map comes along (a Z80's 64 KiB cannot hold it), its
# banks (two on the consoles with two palettes).
CONSOLES = {
    "gba": ("gnu-arm", True, page.BANKS),
    "md": ("gnu-m68k", True, page.BANKS),
    "snes": ("ca65", True, page.BANKS),
    "pce": ("ca65", True, page.BANKS),
    "sms": ("z80asm", False, (3, 9)),
    "gg": ("z80asm", False, (3, 9)),
}
TOOLS = {"gnu-arm": ["arm-none-eabi-as", "arm-none-eabi-objcopy", "arm-none-eabi-nm"],
         "gnu-m68k": ["m68k-linux-gnu-as", "m68k-linux-gnu-objcopy", "m68k-linux-gnu-nm"],
         "ca65": ["ca65", "ld65"], "z80asm": ["z80asm"]}


def run(args, **kw):
    done = subprocess.run(args, capture_output=True, text=True, timeout=120, **kw)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(args)} exited {done.returncode}:\n{done.stdout}{done.stderr}")
    return done.stdout


def export(veldine, target, work, out, *options):
    os.makedirs(out)
    run([veldine, "--export", target, *options, "--out", out, os.path.join(work, NAME + ".png")])


def binaries(out):
    """The exported binaries by extension."""
    found = {}
    for f in os.listdir(out):
        m = re.fullmatch(re.escape(NAME) + r"\.(CHR|PAL|SCR|MTL|MAP|REG)", f)
        if m:
            with open(os.path.join(out, f), "rb") as h:
                found[m.group(1)] = h.read()
    return found


def c_arrays(out, exts, work):
    """The arrays of NAME.c as the host compiler builds them, written out by a program."""
    main = os.path.join(work, "dump.c")
    with open(main, "w") as f:
        f.write(f'#include <stdio.h>\n#include "{NAME}.h"\n')
        f.write("static void put(const char* n, const unsigned char* a, unsigned len, unsigned size) {\n"
                "  FILE* f = fopen(n, \"wb\"); if (len != size) return; fwrite(a, 1, len, f); fclose(f); }\n")
        f.write("int main(void) {\n")
        for e in exts:
            f.write(f'  put("{e}", {ID}_{e}, {ID}_{e}_len, sizeof {ID}_{e});\n')
        f.write(f'  printf("%d\\n", {ID}_TILES);\n  return 0;\n}}\n')
    exe = os.path.join(work, "dump")
    run(["cc", "-std=c99", "-Wall", "-Werror", "-I", out, "-o", exe, main, os.path.join(out, NAME + ".c")])
    dump = os.path.join(work, "dumped")
    os.makedirs(dump)
    tiles = int(run([exe], cwd=dump))
    arrays = {}
    for e in exts:
        if os.path.exists(os.path.join(dump, e)):
            with open(os.path.join(dump, e), "rb") as f:
                arrays[e] = f.read()
    return arrays, tiles


def gnu_arrays(prefix, source, work):
    obj = os.path.join(work, "s.o")
    run([f"{prefix}-as", "-o", obj, source])
    raw = os.path.join(work, "rodata.bin")
    run([f"{prefix}-objcopy", "-O", "binary", "-j", ".rodata", obj, raw])
    with open(raw, "rb") as f:
        data = f.read()
    symbols = {}
    for line in run([f"{prefix}-nm", obj]).splitlines():
        value, kind, name = line.split()
        symbols[name] = (int(value, 16), kind)
    arrays = {}
    for name, (value, kind) in symbols.items():
        m = re.fullmatch(ID + r"_([A-Z]+)", name)
        if m and kind in "Rr" and name + "_len" in symbols:
            if kind != "R":
                raise AssertionError(f"{name} is not a global label")
            arrays[m.group(1)] = data[value:value + symbols[name + "_len"][0]]
    return arrays


def ca65_arrays(source, exts, work):
    obj = os.path.join(work, "s.o")
    run(["ca65", "-o", obj, source])
    cfg = os.path.join(work, "each.cfg")
    with open(cfg, "w") as f:
        f.write("MEMORY {\n")
        for e in exts:
            f.write(f'    M{e}: start = 0, size = $100000, file = "{work}/ca65.{e}";\n')
        f.write(f'    MUSE: start = 0, size = $100000, file = "{work}/ca65.use";\n')
        f.write("}\nSEGMENTS {\n    USE: load = MUSE, type = ro;\n")
        for e in exts:
            f.write(f"    {e}: load = M{e}, type = ro;\n")
        f.write("}\n")
    # A second object that takes each array and its length by name: the labels are exported.
    user = os.path.join(work, "user.s")
    with open(user, "w") as f:
        f.write("".join(f".import {ID}_{e}, {ID}_{e}_len\n" for e in exts))
        f.write(".segment \"USE\"\n" + "".join(f".faraddr {ID}_{e}, {ID}_{e}_len\n" for e in exts))
    user_obj = os.path.join(work, "user.o")
    run(["ca65", "-o", user_obj, user])
    run(["ld65", "-C", cfg, "-o", os.path.join(work, "ca65.out"), obj, user_obj])
    arrays = {}
    for e in exts:
        with open(os.path.join(work, f"ca65.{e}"), "rb") as f:
            arrays[e] = f.read()
    return arrays


def z80asm_arrays(source, work):
    out, labels = os.path.join(work, "z80.bin"), os.path.join(work, "z80.labels")
    run(["z80asm", "-o", out, "-L" + labels, source])
    with open(out, "rb") as f:
        data = f.read()
    values = {}
    with open(labels) as f:
        for line in f:
            m = re.match(r"(\w+):\s+equ\s+\$?([0-9a-fA-F]+)h?", line)
            if m:
                values[m.group(1)] = int(m.group(2), 16)
    return {m.group(1): data[values[n]:values[n] + values[n + "_len"]]
            for n in values if (m := re.fullmatch(ID + r"_([A-Z]+)", n)) and n + "_len" in values}


def asm_arrays(assembler, out, exts, work):
    source = os.path.join(out, NAME + ".s")
    if assembler == "gnu-arm":
        return gnu_arrays("arm-none-eabi", source, work)
    if assembler == "gnu-m68k":
        return gnu_arrays("m68k-linux-gnu", source, work)
    if assembler == "ca65":
        return ca65_arrays(source, exts, work)
    return z80asm_arrays(source, work)


def same(what, got, want):
    if set(got) != set(want):
        raise AssertionError(f"{what}: arrays {sorted(got)}, files {sorted(want)}")
    for e in want:
        if got[e] != want[e]:
            raise AssertionError(f"{what}: {e} differs ({len(got[e])} bytes, the file {len(want[e])})")


def check_tile_set(out, bins, palette8, target):
    """NAME-SET.PNG: the tiles of .CHR, 16 to a row, each in the bank of the first cell that shows it."""
    with Image.open(os.path.join(out, NAME + "-SET.PNG")) as im:
        im.load()
        if im.mode != "P":
            raise AssertionError(f"the tile set is {im.mode}, not indexed")
        chr_ = bins["CHR"]
        tiles = len(chr_) // 32
        if im.size != (128, (tiles + 15) // 16 * 8):
            raise AssertionError(f"the tile set is {im.size} for {tiles} tiles")
        px = im.load()
        colours = im.getpalette()
    if target != "gba":
        return
    # The GBA's tile: 4 bytes a row, the left pixel in the low nibble; entry bits 12-15 palette.
    first_bank = {}
    scr = bins["SCR"]
    for n in range(1024):
        e = scr[2 * n] | scr[2 * n + 1] << 8
        first_bank.setdefault(e & 0x3FF, e >> 12)
    for t in range(tiles):
        for i in range(64):
            b = chr_[t * 32 + i // 2]
            v = b >> 4 if i % 2 else b & 15
            p = px[t % 16 * 8 + i % 8, t // 16 * 8 + i // 8]
            if p % 16 != v or (t in first_bank and t > 0 and p // 16 != first_bank[t]):
                raise AssertionError(f"tile {t} pixel {i} is colour {p}, value {v}, bank {first_bank.get(t)}")
    for i in range(240):
        want = [c >> 2 << 2 | c >> 6 for c in palette8[i]]
        if colours[3 * i:3 * i + 3] != want:
            raise AssertionError(f"colour {i} of the tile set is {colours[3 * i:3 * i + 3]}, not {want}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldine", required=True)
    args = parser.parse_args()
    missing = sorted({t for a, _, _ in CONSOLES.values() for t in TOOLS[a] + ["cc"] if shutil.which(t) is None})
    if missing:
        print(f"SKIPPED: missing {', '.join(missing)}")
        return SKIP
    cells = page.make_map()
    for target, (assembler, with_map, banks) in CONSOLES.items():
        pixels, palette8 = page.make_page(banks=banks)
        packings = [[]] + ([["--compress", "lz77"], ["--compress", "rle"]] if target == "gba" else [])
        for packing in packings:
            with tempfile.TemporaryDirectory() as work:
                page.save_page(os.path.join(work, NAME + ".png"), pixels, palette8)
                page.save_map_bin(os.path.join(work, "MAP.BIN"), cells)
                options = packing + (["--map", os.path.join(work, "MAP.BIN"), "--region", REGION] if with_map else [])
                what = f"{target} {' '.join(packing)}".strip()
                export(args.veldine, target, work, os.path.join(work, "bin"), *options)
                bins = binaries(os.path.join(work, "bin"))
                export(args.veldine, target, work, os.path.join(work, "c"), "--format", "c", *options)
                arrays, tiles = c_arrays(os.path.join(work, "c"), list(bins), work)
                same(what + ", C", arrays, bins)
                export(args.veldine, target, work, os.path.join(work, "asm"), "--format", "asm", *options)
                same(what + ", asm", asm_arrays(assembler, os.path.join(work, "asm"), list(bins), work), bins)
                if not packing:
                    if tiles != len(bins["CHR"]) // 32:
                        raise AssertionError(f"{what}: {ID}_TILES is {tiles}")
                    check_tile_set(os.path.join(work, "bin"), bins, palette8, target)
        print(f"ok {target}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (AssertionError, subprocess.SubprocessError) as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
