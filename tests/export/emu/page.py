"""The page and map the emulator tests export, and the frames the hardware must show for them.

The page is drawn so that the export has work to do: four banks (2, 3, 9, 14: beyond the Mega
Drive's and the SNES's palettes when taken as they are, and not bank 0, so that the palette that
comes first must still give page colour 0 as the backdrop), shapes repeated under every flip and
in other banks, blank cells, cells of a bank's colour 0 only. The expected frames are taken from
the page alone, never from the exported bytes.
"""
import random
import struct

from PIL import Image

BANKS = (2, 3, 9, 14)
SIZE = 256


def make_page(seed=21, banks=BANKS):
    """Returns (pixels, palette8): 256x256 indices row by row, 240 RGB triples of 8 bits, the
    cells in `banks`."""
    rng = random.Random(seed)
    palette8 = [tuple(rng.randrange(256) for _ in range(3)) for _ in range(240)]
    shapes = [[[rng.choice((0, 0) + tuple(range(1, 16))) for _ in range(8)] for _ in range(8)]
              for _ in range(24)]
    pixels = [[0] * SIZE for _ in range(SIZE)]
    for cy in range(32):
        for cx in range(32):
            roll = rng.random()
            if (cx, cy) == (0, 0) or roll < 0.08:
                continue                          # blank: colour 0
            bank = rng.choice(banks)
            if roll < 0.12:
                cell = [[0] * 8 for _ in range(8)]   # only the bank's colour 0: no bank used
            elif roll < 0.17:
                cell = [[rng.randrange(16) for _ in range(8)] for _ in range(8)]
            else:
                cell = [row[:] for row in rng.choice(shapes)]
                if rng.random() < 0.5:
                    cell = [row[::-1] for row in cell]
                if rng.random() < 0.5:
                    cell = cell[::-1]
            for y in range(8):
                for x in range(8):
                    pixels[cy * 8 + y][cx * 8 + x] = bank * 16 + cell[y][x]
    return pixels, palette8


def save_page(path, pixels, palette8):
    image = Image.new("P", (SIZE, SIZE))
    image.putdata([v for row in pixels for v in row])
    image.putpalette([c for rgb in palette8 for c in rgb] + [0] * 48)
    image.save(path)


def make_map(seed=22):
    """512x512 cell values: patterns with the flip bits (13 h, 14 v), some values above 255."""
    rng = random.Random(seed)
    cells = [[0] * 512 for _ in range(512)]
    for y in range(512):
        for x in range(512):
            roll = rng.random()
            if roll < 0.1:
                continue
            value = rng.randrange(1, 256) | rng.choice((0, 1 << 13, 1 << 14, 3 << 13))
            if roll > 0.95:
                value |= 256 * rng.randrange(1, 32)   # bits 8..12: the pattern is still v & 255
            cells[y][x] = value
    return cells


def save_map_bin(path, cells):
    with open(path, "wb") as f:
        f.write(b"".join(struct.pack("<512H", *row) for row in cells))


def colour5(palette8, index):
    """The 5-bit components the RGB panel shows for a page colour loaded from 8 bits."""
    return tuple((c >> 2) >> 1 for c in palette8[index])


def page_plane(pixels):
    """The page as the background shows it: pixel value 16k is transparent (None)."""
    return [[None if v % 16 == 0 else v for v in row] for row in pixels]


def make_attrs(cells, region, banks, seed=23):
    """512x512 attribute bytes for the region's cells: every other cell a palette override into
    one of `banks` (bits 0-3 the bank + 1), some with priority (bit 4)."""
    rng = random.Random(seed)
    attrs = [[0] * 512 for _ in range(512)]
    x0, y0, w, h = region
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if cells[y][x] and rng.random() < 0.5:
                attrs[y][x] = (rng.choice(banks) + 1) | (16 if rng.random() < 0.3 else 0)
    return attrs


def save_map_atr(path, attrs):
    with open(path, "wb") as f:
        f.write(bytes(a for row in attrs for a in row))


def region_plane(pixels, cells, x0, y0, w, h, plane_w, plane_h, attrs=None):
    """The map region drawn from the page's 16x16 squares (flips applied, and a cell's palette
    override moving its colours into that bank), padded with transparent pixels to plane_w x
    plane_h."""
    plane = [[None] * plane_w for _ in range(plane_h)]
    for j in range(h):
        for i in range(w):
            value = cells[y0 + j][x0 + i]
            pattern = value & 255
            if pattern == 0:
                continue
            for y in range(16):
                for x in range(16):
                    sx = 15 - x if value & (1 << 13) else x
                    sy = 15 - y if value & (1 << 14) else y
                    v = pixels[(pattern // 16) * 16 + sy][(pattern % 16) * 16 + sx]
                    override = attrs[y0 + j][x0 + i] & 15 if attrs else 0
                    if override and v < 240:
                        v = 16 * (override - 1) + v % 16
                    plane[j * 16 + y][i * 16 + x] = None if v % 16 == 0 else v
    return plane


def expected_frame(plane, palette8, widen, width, height, scroll_x, scroll_y):
    """The RGB frame of width x height from (scroll_x, scroll_y) of the plane, wrapping round,
    with every colour through widen((r5, g5, b5)); transparent shows page colour 0."""
    ph, pw = len(plane), len(plane[0])
    colours = {}
    out = bytearray()
    for y in range(height):
        row = plane[(y + scroll_y) % ph]
        for x in range(width):
            v = row[(x + scroll_x) % pw]
            v = 0 if v is None else v
            if v not in colours:
                colours[v] = bytes(widen(colour5(palette8, v)))
            out += colours[v]
    return Image.frombytes("RGB", (width, height), bytes(out))
