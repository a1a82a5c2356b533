#!/usr/bin/python3
"""Writes the PCX fuzz target's seed corpus: a few valid pictures from Pillow's PCX writer and
hand-made broken ones (odd headers, short files, runs that overrun their line).

usage: make_seeds.py OUTDIR      (the committed corpus is fuzz/corpus/pcx)
"""
import io
import os
import struct
import sys

from PIL import Image


def pillow_pcx(w, h):
    im = Image.new("P", (w, h))
    im.putdata([(x * 3 + y * 5 + (x * y) % 7) % 256 for y in range(h) for x in range(w)])
    im.putpalette([(i * k * 37) % 256 for i in range(256) for k in (1, 2, 3)])
    out = io.BytesIO()
    im.save(out, "PCX")
    return out.getvalue()


def header(ymax, bytes_per_line, version=5, encoding=1, bits=8):
    h = bytearray(128)
    h[0:4] = bytes([0x0A, version, encoding, bits])
    struct.pack_into("<hhhh", h, 4, 0, 0, max(bytes_per_line - 1, 0), ymax)
    h[65] = 1
    struct.pack_into("<h", h, 66, bytes_per_line)
    return bytes(h)


PALETTE = bytes([0x0C]) + bytes((i * 7 + k) % 256 for i in range(256) for k in range(3))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    small = pillow_pcx(8, 8)
    seeds = {
        "valid_8x8.pcx": small,
        "valid_33x5.pcx": pillow_pcx(33, 5),            # odd width: padded lines
        "valid_300x4.pcx": pillow_pcx(300, 4),          # wider than the page
        "valid_4x270.pcx": pillow_pcx(4, 270),          # taller than the page
        "short_data.pcx": small[:128 + 10] + PALETTE,   # data ends early
        "short_palette.pcx": small[:128 + 500],         # shorter than header and palette
        "header_only.pcx": small[:128],
        "version3.pcx": header(7, 8, version=3) + bytes(64) + PALETTE,
        "bits4.pcx": header(7, 8, bits=4) + bytes(64) + PALETTE,
        "huge_rows.pcx": header(0x7FFF, 0x7FFF) + bytes([0xFF, 1] * 40) + PALETTE,
        "zero_line.pcx": header(7, 0) + bytes([0xC3, 9] * 8) + PALETTE,
        "negative_line.pcx": header(7, -5) + bytes([0xC3, 9] * 8) + PALETTE,
        "negative_rows.pcx": header(-3, 8) + bytes([0xC8, 1] * 8) + PALETTE,
        "run_overruns.pcx": header(3, 5) + bytes([0xFF, 7, 0xC0, 8, 0xC2, 3] * 4) + PALETTE,
        "data_into_palette.pcx": header(2, 300) + bytes([0xC5]) + PALETTE,
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
