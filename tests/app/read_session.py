#!/usr/bin/python3
"""Reads a kept session with readers of its own, Pillow for page.png and Python's xml module for
map.tmx, and prints what they hold, for the session tests to compare with the editor's state.

usage: read_session.py SESSION_DIR

Prints five lines: "png MODE WIDTH HEIGHT", "palette" and the 768 palette bytes, "pixels" and the
pixels in hex, "tmx WIDTH HEIGHT IMAGE", "cells" and every non-zero gid as X,Y,GID (row by row).
"""
import sys
import xml.etree.ElementTree as ET

from PIL import Image


def main():
    d = sys.argv[1]
    im = Image.open(d + "/page.png")
    print("png", im.mode, im.width, im.height)
    print("palette", " ".join(str(c) for c in im.getpalette()))
    print("pixels", bytes(im.getdata()).hex())
    root = ET.parse(d + "/map.tmx").getroot()
    w, h = int(root.get("width")), int(root.get("height"))
    print("tmx", w, h, root.find("tileset/image").get("source"))
    data = root.find("layer/data")
    assert data.get("encoding") == "csv"
    gids = [int(v) for v in data.text.replace("\n", "").split(",")]
    print("cells", " ".join("%d,%d,%d" % (i % w, i // w, g) for i, g in enumerate(gids) if g))


if __name__ == "__main__":
    main()
