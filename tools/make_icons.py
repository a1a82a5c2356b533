#!/usr/bin/python3
"""Draws the program's icon, a 16 x 16 pixel picture, into data/icons: the hicolor PNG sizes,
each pixel a square (nearest neighbour), and the same pixels as squares of an SVG.

    tools/make_icons.py [DIR]     (DIR: default data/icons beside this script's directory)
"""
import os
import sys

from PIL import Image

# Four tiles of a tile sheet, each of its own colours, and a pen stroke across them.
ROWS = [
    "KKKKKKKKKKKKKKKK",
    "KrrrrrrKbbbbbbbK",
    "KrRRRRrKbBBBBbbK",
    "KrRrrRrKbBbbBbbK",
    "KrRRRRrKbBBBBbWK",
    "KrrrrrrKbbbbbWwK",
    "KrrrrrrKbbbbWwbK",
    "KKKKKKKKKKKWwKKK",
    "KgggggggyyWwyyyK",
    "KgGGGGggyWwYYyyK",
    "KgGggGgWWwyyYyyK",
    "KgGGGGgWwYYYYyyK",
    "KggggggPyyyyyyyK",
    "KgggggPPyyyyyyyK",
    "KggggggyyyyyyyyK",
    "KKKKKKKKKKKKKKKK",
]
COLOURS = {
    "K": (24, 20, 40), "r": (160, 40, 48), "R": (240, 112, 96), "b": (32, 72, 160),
    "B": (112, 168, 248), "g": (32, 120, 56), "G": (128, 216, 112), "y": (176, 136, 24),
    "Y": (248, 224, 104), "W": (255, 255, 255), "w": (200, 200, 216), "P": (96, 88, 120),
}
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "icons")
    base = Image.new("RGB", (16, 16))
    base.putdata([COLOURS[c] for row in ROWS for c in row])
    for size in SIZES:
        d = os.path.join(out, f"{size}x{size}", "apps")
        os.makedirs(d, exist_ok=True)
        base.resize((size, size), Image.NEAREST).save(os.path.join(d, "veldine.png"), optimize=True)
    d = os.path.join(out, "scalable", "apps")
    os.makedirs(d, exist_ok=True)
    rects = "".join(
        f'<rect x="{x}" y="{y}" width="1" height="1" fill="#{"%02x%02x%02x" % COLOURS[c]}"/>'
        for y, row in enumerate(ROWS) for x, c in enumerate(row))
    with open(os.path.join(d, "veldine.svg"), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 16 16" '
                f'shape-rendering="crispEdges">{rects}</svg>\n')


if __name__ == "__main__":
    main()
