#!/usr/bin/python3
"""A plain writer of the export's files (equal tiles shared, no flips), to prove the ROMs and runners."""
import struct

PALETTES = {"gba": 16, "snes": 8, "md": 4}


def tile_bytes(target, cell):
    if target == "gba":
        return bytes(row[2 * i] | row[2 * i + 1] << 4 for row in cell for i in range(4))
    if target == "md":
        return bytes(row[2 * i] << 4 | row[2 * i + 1] for row in cell for i in range(4))
    out = bytearray(32)
    for r, row in enumerate(cell):
        for plane in range(4):
            byte = sum(((p >> plane) & 1) << (7 - x) for x, p in enumerate(row))
            out[(plane // 2) * 16 + 2 * r + plane % 2] = byte
    return bytes(out)


def entry(target, tile, palette, h=0, v=0):
    if target == "gba":
        return struct.pack("<H", tile | h << 10 | v << 11 | palette << 12)
    if target == "snes":
        return struct.pack("<H", tile | palette << 10 | h << 14 | v << 15)
    return struct.pack(">H", tile | h << 11 | v << 12 | palette << 13)


def colour(target, c5):
    r, g, b = c5
    if target == "md":
        return struct.pack(">H", (b >> 2) << 9 | (g >> 2) << 5 | (r >> 2) << 1)
    return struct.pack("<H", b << 10 | g << 5 | r)


def export(target, pixels, palette5, tile_base=0):
    """Returns (chr, pal, cell_entries): cell_entries[cy][cx] = (tile, palette) of every cell."""
    cells = {}
    banks = set()
    for cy in range(32):
        for cx in range(32):
            block = [pixels[cy * 8 + y][cx * 8:cx * 8 + 8] for y in range(8)]
            bank = max(v for row in block for v in row) // 16
            if any(v % 16 for row in block for v in row):
                banks.add(bank)
            cells[cy, cx] = ([[v % 16 for v in row] for row in block], bank)
    order = sorted(banks)
    palette_of = {k: (k if order[-1] < PALETTES[target] else order.index(k)) for k in order}
    tiles = {}
    for cy in range(32):
        for cx in range(32):
            tiles.setdefault(tile_bytes(target, cells[cy, cx][0]), len(tiles))
    chr_ = b"".join(tiles)
    pal = bytearray(32 * (max(palette_of.values()) + 1))
    for k, p in palette_of.items():
        pal[32 * p:32 * p + 32] = b"".join(colour(target, palette5[16 * k + i]) for i in range(16))
    pal[0:2] = colour(target, palette5[0])
    grid = [[(tile_base + tiles[tile_bytes(target, cells[cy, cx][0])], palette_of.get(cells[cy, cx][1], 0))
             for cx in range(32)] for cy in range(32)]
    return chr_, bytes(pal), grid


def screen(target, grid):
    return b"".join(entry(target, *grid[cy][cx]) for cy in range(32) for cx in range(32))


def region(target, grid, cells, x0, y0, w, h):
    """The region's 2w x 2h entries: 32x32 blocks on GBA and SNES, 64-entry rows on the Mega Drive."""
    rows = []
    for j in range(2 * h):
        row = []
        for i in range(2 * w):
            value = cells[y0 + j // 2][x0 + i // 2]
            p, hf, vf = value & 255, value >> 13 & 1, value >> 14 & 1
            if p == 0:
                row.append(entry(target, 0, 0))
                continue
            sx, sy = (1 - i % 2) if hf else i % 2, (1 - j % 2) if vf else j % 2
            tile, pal = grid[(p // 16) * 2 + sy][(p % 16) * 2 + sx]
            row.append(entry(target, tile, pal, hf, vf))
        rows.append(row)
    blank = entry(target, 0, 0)
    if target == "md":
        return b"".join(b"".join(row) + blank * (64 - len(row)) for row in rows)
    out = b""
    for by in range((2 * h + 31) // 32):
        for bx in range((2 * w + 31) // 32):
            for y in range(by * 32, by * 32 + 32):
                for x in range(bx * 32, bx * 32 + 32):
                    out += rows[y][x] if y < len(rows) and x < len(rows[y]) else blank
    return out


def main(argv):
    """The export's command line, as far as the ROMs need it: --export T [--tile-base N]
    [--map BIN --region X,Y,W,H] --out DIR PICTURE (other options taken and ignored)."""
    import os
    from PIL import Image
    args = dict(tile_base=0, map=None, region=None, out=".")
    rest = list(argv)
    target = rest.pop(rest.index("--export") + 1)
    rest.remove("--export")
    for key in ("--tile-base", "--map", "--region", "--out"):
        if key in rest:
            i = rest.index(key)
            args[key[2:].replace("-", "_")] = rest[i + 1]
            del rest[i:i + 2]
    picture = [a for a in rest if not a.startswith("--")][0]
    with Image.open(picture) as image:
        flat = list(image.getdata())
        pal8 = image.getpalette()
    pixels = [flat[y * 256:y * 256 + 256] for y in range(256)]
    palette5 = [tuple(pal8[3 * i + c] >> 3 for c in range(3)) for i in range(240)]
    chr_, pal, grid = export(target, pixels, palette5, int(args["tile_base"]))
    files = {"CHR": chr_, "PAL": pal, "SCR": screen(target, grid)}
    if args["map"]:
        with open(args["map"], "rb") as f:
            values = struct.unpack("<262144H", f.read())
        cells = [values[y * 512:y * 512 + 512] for y in range(512)]
        order = ">" if target == "md" else "<"
        files["MAP"] = b"".join(struct.pack(order + "512H", *row) for row in cells)
        files["MTL"] = entry(target, 0, 0) * 4 + b"".join(
            entry(target, *grid[(p // 16) * 2 + j][(p % 16) * 2 + i]) for p in range(1, 256)
            for j in range(2) for i in range(2))
        if args["region"]:
            x, y, w, h = map(int, args["region"].split(","))
            files["REG"] = region(target, grid, cells, x, y, w, h)
    name = os.path.splitext(os.path.basename(picture))[0].upper()
    for ext, data in files.items():
        with open(os.path.join(args["out"], f"{name}.{ext}"), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    import sys
    sys.exit(main(sys.argv[1:]))
