#!/usr/bin/python3
"""Reads a picture with Pillow and writes what Pillow sees, for the tests to compare.

usage: pillow_dump.py PICTURE OUT

OUT gets a line "FORMAT MODE WIDTH HEIGHT", then the pixels row by row (one byte each: the colour
indices of a P-mode picture), then its palette as 768 bytes (r, g, b of each of 256 entries).
"""
import sys

from PIL import Image


def main():
    with Image.open(sys.argv[1]) as im:
        im.load()
        palette = bytes(im.getpalette() or [])
        pixels = im.tobytes() if im.mode == "P" else b""
        with open(sys.argv[2], "wb") as out:
            out.write(f"{im.format} {im.mode} {im.width} {im.height}\n".encode())
            out.write(pixels)
            out.write(palette.ljust(768, b"\0")[:768])


if __name__ == "__main__":
    main()
