#!/usr/bin/python3
"""Reads a saved map with Python's own XML parser and checks it against the TMX format's rules
and against the raw map saved beside it: every attribute a Tiled map of the page needs, the map
property veldine-format naming format version 1, 512 CSV rows of 512 gids, each gid the tile of the BIN file's cell value with Tiled's horizontal and
vertical flip flags for the value's bits 13 and 14, and the exact-value property listing
precisely the cells whose value, flips aside, is beyond what a tile gives back, without the flips.
The BIN file is the cells alone, or the cells and the 16-byte trailer of version 1 ("VELDINE-BIN",
a zero byte, the version as a little-endian 32-bit number).

usage: check_saved_map.py MAP.TMX MAP.BIN IMAGE-NAME      (exit status 0 when all holds)
"""
import struct
import sys
import xml.etree.ElementTree as ET

SIDE = 512


def fail(why):
    print("check_saved_map:", why)
    sys.exit(1)


def expect(element, **attrs):
    for name, want in attrs.items():
        got = element.get(name)
        if got != want:
            fail(f"<{element.tag}> {name}={got!r}, want {want!r}")


def main():
    tmx_path, bin_path, image = sys.argv[1:4]
    root = ET.parse(tmx_path).getroot()
    if root.tag != "map":
        fail(f"root is <{root.tag}>")
    if not root.get("version", "").startswith("1."):
        fail("no TMX 1.x version")
    if "tiledversion" in root.attrib:
        fail("tiledversion written: the map was not written by Tiled")
    expect(root, orientation="orthogonal", renderorder="right-down", width="512", height="512",
           tilewidth="16", tileheight="16")

    formats = [p for p in root.findall("properties/property") if p.get("name") == "veldine-format"]
    if len(formats) != 1:
        fail(f"{len(formats)} veldine-format map properties")
    expect(formats[0], type="int", value="1")

    tilesets = root.findall("tileset")
    if len(tilesets) != 1:
        fail(f"{len(tilesets)} tilesets")
    expect(tilesets[0], firstgid="1", tilewidth="16", tileheight="16", tilecount="256", columns="16")
    images = tilesets[0].findall("image")
    if len(images) != 1:
        fail("the tileset has no single image")
    expect(images[0], source=image, width="256", height="256")

    layers = root.findall("layer")
    if len(layers) != 1:
        fail(f"{len(layers)} layers")
    expect(layers[0], width="512", height="512")
    data = layers[0].find("data")
    expect(data, encoding="csv")
    if data.get("compression") is not None:
        fail("CSV data with a compression")
    rows = data.text.strip().split("\n")
    if len(rows) != SIDE:
        fail(f"{len(rows)} rows")
    grid = []
    for y, row in enumerate(rows):
        values = row.strip().rstrip(",").split(",")
        if len(values) != SIDE:
            fail(f"row {y} holds {len(values)} values")
        grid.append([int(v) for v in values])

    with open(bin_path, "rb") as f:
        raw = f.read()
    if len(raw) == SIDE * SIDE * 2 + 16:
        magic, version = raw[-16:-4], struct.unpack("<I", raw[-4:])[0]
        if magic != b"VELDINE-BIN\0" or version != 1:
            fail(f"BIN trailer {raw[-16:]!r}")
        raw = raw[:-16]
    if len(raw) != SIDE * SIDE * 2:
        fail(f"BIN file of {len(raw)} bytes")
    cells = struct.unpack(f"<{SIDE * SIDE}H", raw)   # row by row, column 0 first

    exact_want = set()
    for y in range(SIDE):
        for x in range(SIDE):
            v = cells[y * SIDE + x]
            flags = (0x80000000 if v & 0x2000 else 0) | (0x40000000 if v & 0x4000 else 0)
            want = 0 if v == 0 else (v % 256 + 1) | flags
            if grid[y][x] != want:
                fail(f"cell ({x}, {y}) = {v} written as gid {grid[y][x]}, want {want}")
            unflipped = v & ~0x6000
            if unflipped > 256:
                exact_want.add((x, y, unflipped))
            elif unflipped == 0 and v != 0:   # flips alone: the list cannot name 0
                exact_want.add((x, y, v))

    exact = set()
    for prop in layers[0].findall("properties/property"):
        if prop.get("name") == "veldine-cells":
            exact = {tuple(int(n) for n in entry.split(",")) for entry in prop.get("value").split()}
    if exact != exact_want:
        fail(f"the exact-value property lists {len(exact)} cells, want {len(exact_want)}")


if __name__ == "__main__":
    main()
