#!/usr/bin/python3
"""Writes a fuzz target's seed corpus, each seed only where it is missing, so that the committed
seeds stay as they are. pcx: a few valid pictures from Pillow's PCX writer and hand-made broken ones
(odd headers, short files, runs that overrun their line). png: a picture of every kind Pillow writes
(indexed at 1, 2, 4 and 8 bits, with and without transparency, grey, grey with alpha, 16-bit grey,
RGB, RGBA, larger than the page) and broken ones (cut short, a bad CRC, a header
claiming a huge size, no image data).

usage: make_seeds.py TARGET OUTDIR      (TARGET pcx or png; the committed corpus is fuzz/corpus/TARGET)
"""
import io
import os
import struct
import sys
import zlib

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


def pcx_seeds():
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
    return seeds


def pillow_png(mode, w, h, bits=None, **options):
    if mode == "P":
        im = Image.new("P", (w, h))
        colours = 1 << (bits or 8)
        im.putdata([(x + 3 * y) % colours for y in range(h) for x in range(w)])
        im.putpalette([(i * k * 53) % 256 for i in range(colours) for k in (1, 2, 3)])
    elif mode == "I;16":
        im = Image.new("I;16", (w, h))
        im.putdata([(x * 4099 + y * 257) % 65536 for y in range(h) for x in range(w)])
    else:
        im = Image.new("RGBA", (w, h))
        im.putdata([(x * 9 % 256, y * 7 % 256, (x ^ y) % 256, (x * y) % 256) for y in range(h) for x in range(w)])
        im = im.convert(mode)
    out = io.BytesIO()
    if bits:
        options["bits"] = bits
    im.save(out, "PNG", **options)
    return out.getvalue()


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png_seeds():
    small = pillow_png("P", 8, 8)
    huge_header = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 0x7FFFFFFF, 0x7FFFFFFF, 8, 3, 0, 0, 0))
    bad_crc = bytearray(small)
    bad_crc[29] ^= 0xFF   # the IHDR chunk's CRC
    return {
        "indexed_8x8.png": small,
        "indexed_1bit.png": pillow_png("P", 9, 5, bits=1),
        "indexed_2bit.png": pillow_png("P", 7, 3, bits=2),
        "indexed_4bit.png": pillow_png("P", 5, 6, bits=4),
        "indexed_trns.png": pillow_png("P", 6, 6, transparency=3),
        "grey.png": pillow_png("L", 10, 4),
        "grey_alpha.png": pillow_png("LA", 4, 10),
        "grey16.png": pillow_png("I;16", 5, 5),
        "rgb.png": pillow_png("RGB", 12, 12),
        "rgba.png": pillow_png("RGBA", 12, 3),
        "wide_300x2.png": pillow_png("P", 300, 2),
        "cut.png": small[: len(small) // 2],
        "bad_crc.png": bytes(bad_crc),
        "huge_header.png": huge_header + chunk(b"IEND", b""),
        "no_data.png": huge_header[:8] + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 3, 0, 0, 0)) + chunk(b"IEND", b""),
    }


def main():
    target, out = sys.argv[1], sys.argv[2]
    seeds = {"pcx": pcx_seeds, "png": png_seeds}[target]()
    os.makedirs(out, exist_ok=True)
    for name, data in seeds.items():
        path = os.path.join(out, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
