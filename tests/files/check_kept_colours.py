#!/usr/bin/python3
"""Compares a picture the editor saved with the picture it loaded, as Pillow reads both.

usage: check_kept_colours.py SOURCE SAVED

SAVED must be a 256x256 P picture whose pixels all lie below 240. Where SOURCE is indexed (P or L),
every pixel of an index below 240 keeps its colour at the palette's 6 bits (c8 >> 2), and the
others only their place; where it is true colour, every pixel keeps its colour at 6 bits (a grey
picture has no more than 240 of them). Prints what differs first and exits 1; exits 0 when all
holds.
"""
import sys

from PIL import Image


def main():
    source, saved = Image.open(sys.argv[1]), Image.open(sys.argv[2])
    if saved.mode != "P" or saved.size != (256, 256):
        sys.exit(f"saved as {saved.mode} {saved.size}")
    indices = saved.load()
    shown = saved.convert("RGB").load()
    wanted = source.convert("RGB").load()
    own = source.load() if source.mode in ("P", "L") else None
    for y in range(min(256, source.height)):
        for x in range(min(256, source.width)):
            if indices[x, y] >= 240:
                sys.exit(f"pixel {x},{y} is {indices[x, y]}, a UI colour")
            if own is not None and own[x, y] >= 240:
                continue
            if tuple(c >> 2 for c in shown[x, y]) != tuple(c >> 2 for c in wanted[x, y]):
                sys.exit(f"pixel {x},{y} is {shown[x, y]}, the file's {wanted[x, y]}")


if __name__ == "__main__":
    main()
