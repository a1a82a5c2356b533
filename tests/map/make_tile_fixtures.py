#!/usr/bin/python3
"""Writes tileset pictures with Pillow into OUTDIR/tiles, for the map loader's tests: the page
pictures it must take into the page and those it must pass over.

Pixel (x, y) of every picture is (7x + 13y) mod 256, so the UI colours 240..255 occur too; palette
entry i is (i, 255 - i, 3i mod 256).

usage: make_tile_fixtures.py OUTDIR
"""
import os
import sys

from PIL import Image

PALETTE = [c for i in range(256) for c in (i, 255 - i, 3 * i % 256)]


def indexed(w, h):
    im = Image.new("P", (w, h))
    im.putdata([(7 * x + 13 * y) % 256 for y in range(h) for x in range(w)])
    im.putpalette(PALETTE)
    return im


def main():
    out = os.path.join(sys.argv[1], "tiles")
    os.makedirs(out, exist_ok=True)
    indexed(256, 256).save(os.path.join(out, "page.png"))
    indexed(256, 256).save(os.path.join(out, "page.pcx"))
    indexed(256, 256).convert("RGB").save(os.path.join(out, "rgb.png"))
    indexed(256, 255).save(os.path.join(out, "short.png"))
    indexed(257, 256).save(os.path.join(out, "wide.png"))
    indexed(320, 200).save(os.path.join(out, "wide.pcx"))


if __name__ == "__main__":
    main()
