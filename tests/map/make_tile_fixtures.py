#!/usr/bin/python3
"""Writes tileset pictures with Pillow into OUTDIR/tiles, for the map tests: the page pictures
the map loader must take into the page and those it must pass over, and a page for a map that
Tiled draws.

Pixel (x, y) of the pictures is (7x + 13y) mod 256, so the UI colours 240..255 occur too, except in
blocks.pcx, which is even in every 4 x 4 block so that Tiled can draw its tiles at a quarter of
their size exactly: its pixel (x, y) is (7 (x / 4) + 29 (y / 4)) mod 240. Palette entry i is
(i, 255 - i, 3i mod 256).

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


def block_pixel(x, y):
    return (x // 4 * 7 + y // 4 * 29) % 240


def blocks():
    im = Image.new("P", (256, 256))
    im.putdata([block_pixel(x, y) for y in range(256) for x in range(256)])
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
    blocks().save(os.path.join(out, "blocks.pcx"))


if __name__ == "__main__":
    main()
