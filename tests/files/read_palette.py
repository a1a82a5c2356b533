#!/usr/bin/python3
"""Reads a palette file as other tools do, for the tests to compare with what the editor wrote.

usage: read_palette.py FORMAT FILE OUT    (FORMAT: pal, gpl or act)

A .gpl goes through Pillow's GimpPaletteFile; a JASC-PAL .pal and an Adobe .act are parsed here
by their published layouts. OUT gets one line "R G B" (0..255) an entry, in file order.
"""
import re
import struct
import sys


def read_jasc(data):
    text = data.decode("ascii")
    assert text.endswith("\r\n"), "JASC-PAL lines end in CR LF"
    lines = text[:-2].split("\r\n")
    assert lines[0] == "JASC-PAL" and lines[1] == "0100", "header"
    count = int(lines[2])
    assert len(lines) == 3 + count, "the count says how many lines follow"
    entries = []
    for line in lines[3:]:
        r, g, b = (int(v) for v in line.split(" "))
        entries.append((r, g, b))
    return entries


def read_act(data):
    assert len(data) == 772, "a colour table with a count"
    count, transparent = struct.unpack(">HH", data[768:772])
    assert 1 <= count <= 256
    assert transparent == 0xFFFF or transparent < count
    return [tuple(data[3 * i:3 * i + 3]) for i in range(count)]


def read_gpl(path):
    from PIL import GimpPaletteFile
    import PIL

    with open(path, "rb") as fp:
        lines = fp.read().split(b"\n")
    # The colour lines, as GIMP's own loader counts them: past the field lines and comments.
    colours = [l for l in lines[1:] if l.strip() and not re.match(rb"\w+:|#", l)]
    with open(path, "rb") as fp:
        palette, mode = GimpPaletteFile.GimpPaletteFile(fp).getpalette()
    assert mode == "RGB"
    # Pillow before 10 files each colour by its line's number, the field lines counted.
    skipped = 0
    if int(PIL.__version__.split(".")[0]) < 10:
        skipped = next(i for i, l in enumerate(lines[1:]) if l in colours)
    return [tuple(palette[3 * i:3 * i + 3]) for i in range(skipped, skipped + len(colours))]


def main():
    kind, path, out = sys.argv[1:4]
    if kind == "gpl":
        entries = read_gpl(path)
    else:
        with open(path, "rb") as f:
            data = f.read()
        entries = read_jasc(data) if kind == "pal" else read_act(data)
    with open(out, "w") as f:
        for r, g, b in entries:
            f.write(f"{r} {g} {b}\n")


if __name__ == "__main__":
    main()
