#!/usr/bin/python3
"""Writes PNG pictures of every kind and what decoding each must give.

usage: make_png_fixtures.py OUTDIR

For every fixture NAME it writes NAME.png and NAME.expect: a text line "rgba W H" followed by the
W*H*4 bytes r, g, b, a row by row, or "indexed W H N" followed by the W*H indices and the N
palette entries r, g, b. The names are listed in manifest.txt.

Pillow writes the kinds it can; the rest (16-bit colour, 2 and 4-bit grey, interlaced pictures)
come from the small writer below. The expectation is worked out from the samples by the decoder's
rules (grey widened to r = g = b, low bit depths scaled to 0..255, 16-bit samples cut to their
high byte, tRNS to alpha 0, otherwise alpha 255), and checked against Pillow's own decoder on
every file but the 16-bit grey one, which Pillow clips instead of cutting.
"""
import io
import os
import struct
import sys
import zlib

from PIL import Image

ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def raw_png(w, h, colour_type, depth, samples, plte=None, trns=None, interlace=False):
    """samples[y][x] is a tuple of channel values at `depth` bits."""
    def packed_row(row):
        if depth == 16:
            return b"".join(struct.pack(">H", v) for px in row for v in px)
        if depth == 8:
            return bytes(v for px in row for v in px)
        bits = ""
        for px in row:
            bits += format(px[0], "0%db" % depth)
        bits += "0" * (-len(bits) % 8)
        return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))

    passes = ADAM7 if interlace else ((0, 0, 1, 1),)
    data = bytearray()
    for x0, y0, dx, dy in passes:
        for y in range(y0, h, dy):
            row = [samples[y][x] for x in range(x0, w, dx)]
            if row:
                data += b"\0" + packed_row(row)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 1 if interlace else 0))
    if plte:
        out += chunk(b"PLTE", bytes(v for rgb in plte for v in rgb))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(bytes(data)))
    return out + chunk(b"IEND", b"")


def rgba_of(px, colour_type, depth, transparent):
    """The decoder's rule for one pixel of a picture that is not indexed."""
    alpha = 255
    if colour_type in (0, 2) and px == transparent:
        alpha = 0
    to8 = (lambda v: v >> 8) if depth == 16 else (lambda v: v * 255 // ((1 << depth) - 1))
    v = [to8(c) for c in px]
    if colour_type == 0:
        return (v[0], v[0], v[0], alpha)
    if colour_type == 4:
        return (v[0], v[0], v[0], v[1])
    if colour_type == 2:
        return (v[0], v[1], v[2], alpha)
    return tuple(v)


def samples_for(w, h, colour_type, depth, seed):
    top = (1 << depth) - 1
    n = CHANNELS[colour_type]
    return [[tuple((x * (3 + c) + y * (5 + 2 * c) + seed * (c + 1) + (x * y) % 7) * 37 % (top + 1)
                   for c in range(n)) for x in range(w)] for y in range(h)]


def pillow_png(im, **options):
    out = io.BytesIO()
    im.save(out, "PNG", **options)
    return out.getvalue()


def pillow_rgba(data):
    im = Image.open(io.BytesIO(data))
    return im.convert("RGBA").tobytes()


def main():
    out_dir = sys.argv[1]
    names = []

    def write(name, data, expect):
        with open(os.path.join(out_dir, name + ".png"), "wb") as f:
            f.write(data)
        with open(os.path.join(out_dir, name + ".expect"), "wb") as f:
            f.write(expect)
        names.append(name)

    def rgba(name, w, h, colour_type, depth, samples, data, transparent=None, pillow_check=True):
        expect = bytes(v for row in samples for px in row for v in rgba_of(px, colour_type, depth, transparent))
        if pillow_check:
            assert pillow_rgba(data) == expect, name + ": Pillow reads other pixels"
        write(name, data, b"rgba %d %d\n" % (w, h) + expect)

    def indexed(name, w, h, indices, plte, data):
        im = Image.open(io.BytesIO(data))
        assert im.mode == "P" and list(im.getdata()) == indices, name + ": Pillow reads other indices"
        write(name, data, b"indexed %d %d %d\n" % (w, h, len(plte)) + bytes(indices) +
              bytes(v for rgb in plte for v in rgb))

    W, H = 23, 17   # odd sizes, so low bit depths end mid-byte and Adam7 passes are uneven

    # Pillow's writer.
    for name, mode, colour_type in (("rgb8", "RGB", 2), ("rgba8", "RGBA", 6), ("grey8", "L", 0),
                                    ("greyalpha8", "LA", 4)):
        s = samples_for(W, H, colour_type, 8, len(name))
        im = Image.new(mode, (W, H))
        im.putdata([px if len(px) > 1 else px[0] for row in s for px in row])
        rgba(name, W, H, colour_type, 8, s, pillow_png(im))

    s = samples_for(W, H, 0, 1, 3)
    im = Image.new("1", (W, H))
    im.putdata([px[0] * 255 for row in s for px in row])
    rgba("grey1", W, H, 0, 1, s, pillow_png(im))

    s = samples_for(W, H, 0, 16, 4)
    im = Image.new("I;16", (W, H))
    im.putdata([px[0] for row in s for px in row])
    data = pillow_png(im)
    assert data[24:26] == bytes([16, 0]), "Pillow wrote I;16 as something else"
    rgba("grey16", W, H, 0, 16, s, data, pillow_check=False)   # Pillow clips I;16 rather than scaling

    s = samples_for(W, H, 2, 8, 5)
    s[2][3] = s[9][11] = (10, 20, 30)
    im = Image.new("RGB", (W, H))
    im.putdata([px for row in s for px in row])
    rgba("rgbtrns", W, H, 2, 8, s, pillow_png(im, transparency=(10, 20, 30)), transparent=(10, 20, 30))

    s = samples_for(W, H, 0, 8, 6)
    im = Image.new("L", (W, H))
    im.putdata([px[0] for row in s for px in row])
    rgba("greytrns", W, H, 0, 8, s, pillow_png(im, transparency=s[0][0][0]), transparent=s[0][0])

    def p_image(w, h, colours, seed):
        indices = [(x * 7 + y * 3 + seed + (x * y) % 5) % colours for y in range(h) for x in range(w)]
        plte = [((i * 53 + seed) % 256, (i * 101 + 7) % 256, (255 - i * 29) % 256) for i in range(colours)]
        im = Image.new("P", (w, h))
        im.putdata(indices)
        im.putpalette([v for rgb in plte for v in rgb])
        return im, indices, plte

    im, idx, plte = p_image(W, H, 256, 1)
    indexed("palette8", W, H, idx, plte, pillow_png(im))
    idx = [(x + y * W) % 256 for y in range(H) for x in range(W)]   # entries 240..255 used too
    im.putdata(idx)
    indexed("paletteui", W, H, idx, plte, pillow_png(im))
    im, idx, plte = p_image(W, H, 16, 2)
    data = pillow_png(im, bits=4)
    assert data[24] == 4, "Pillow wrote a 16-colour picture at another depth"
    indexed("palette4", W, H, idx, plte, data)
    im, idx, plte = p_image(W, H, 40, 3)
    indexed("palettetrns", W, H, idx, plte, pillow_png(im, transparency=5))   # tRNS ignored: indices stay

    # The small writer, for what Pillow does not write.
    for depth in (2, 4):
        s = samples_for(W, H, 0, depth, depth)
        rgba("grey%d" % depth, W, H, 0, depth, s, raw_png(W, H, 0, depth, s))
    s = samples_for(W, H, 6, 16, 7)
    rgba("rgba16", W, H, 6, 16, s, raw_png(W, H, 6, 16, s))
    s = samples_for(W, H, 2, 16, 8)
    rgba("rgb16", W, H, 2, 16, s, raw_png(W, H, 2, 16, s))
    s = samples_for(W, H, 6, 8, 9)
    rgba("rgbainterlaced", W, H, 6, 8, s, raw_png(W, H, 6, 8, s, interlace=True))
    s = samples_for(W, H, 0, 4, 10)
    rgba("grey4interlaced", W, H, 0, 4, s, raw_png(W, H, 0, 4, s, interlace=True))
    idx = [(x + 2 * y) % 200 for y in range(H) for x in range(W)]
    plte = [(i, 255 - i, (i * 3) % 256) for i in range(200)]
    data = raw_png(W, H, 3, 8, [[(idx[y * W + x],) for x in range(W)] for y in range(H)], plte=plte,
                   interlace=True)
    indexed("paletteinterlaced", W, H, idx, plte, data)

    # Bigger than the page: an indexed picture clear of entries 240..255 and one of 300 colours.
    im, idx, plte = p_image(320, 200, 256, 4)
    idx = [i % 240 for i in idx]
    im.putdata(idx)
    indexed("page320x200", 320, 200, idx, plte, pillow_png(im))
    s = [[((k % 10) * 25, (k // 10) * 8, (k * 11) % 256) for k in ((x * 7 + y * 13) % 300 for x in range(300))]
         for y in range(290)]
    im = Image.new("RGB", (300, 290))
    im.putdata([px for row in s for px in row])
    rgba("colours300", 300, 290, 2, 8, s, pillow_png(im))

    with open(os.path.join(out_dir, "manifest.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
