#!/usr/bin/python3
"""Writes the PCX loader's test pictures and what loading each must give.

usage: make_pcx_fixtures.py OUTDIR

For every fixture NAME it writes NAME.PCX and a line "NAME loads" or "NAME refused REASON" in
manifest.txt, REASON being what the loader says of it. For the ones that load it also writes NAME.page (the 256x256 page after loading,
row by row) and NAME.pal (the 240 user colours, r g b, each 0..63).

Pictures come from Pillow's own PCX writer, and the expected page from Pillow's own decoder,
wherever Pillow can read the file. The rest (truncated data, runs past the line end, odd headers
that Pillow refuses) use the small reference decoder below, which is checked against Pillow on
every file both can read.
"""
import io
import os
import struct
import sys

from PIL import Image

PAGE = 256


def picture(w, h):
    """A P-mode picture with runs of every length and colours on both sides of 0xC0."""
    im = Image.new("P", (w, h))
    im.putdata([((x // 5) * 7 + (y // 3) * 13 + (x * y) % 11) % 256
                for y in range(h) for x in range(w)])
    pal = []
    for i in range(256):
        pal += [i, 255 - i, (i * 37) % 256]
    pal[7 * 3:7 * 3 + 3] = [255, 128, 3]   # becomes (63, 32, 0)
    im.putpalette(pal)
    return im


def pillow_pcx(im):
    out = io.BytesIO()
    im.save(out, "PCX")
    return bytearray(out.getvalue())


def header(ymax, bytes_per_line, version=5, ymin=0, xmax=None):
    h = bytearray(128)
    h[0:4] = bytes([0x0A, version, 1, 8])
    xmax = bytes_per_line - 1 if xmax is None else xmax
    struct.pack_into("<hhhh", h, 4, 0, ymin, xmax, ymax)
    h[65] = 1
    struct.pack_into("<h", h, 66, bytes_per_line)
    return h


def palette_block():
    return bytes([0x0C]) + bytes((i * 5 + k * 77) % 256 for i in range(256) for k in range(3))


def reference_decode(data):
    """The loader's algorithm: the picture's rows and width from its corners, bounded by the page
    and the line length, runs cut at the line end, decoding stops where the file ends and leaves
    the rest of the page 0."""
    page = bytearray(PAGE * PAGE)
    xmin, ymin, xmax, ymax = struct.unpack_from("<hhhh", data, 4)
    bpl, = struct.unpack_from("<h", data, 66)
    rows = min(ymax - ymin + 1, PAGE)
    width = min(bpl, PAGE, max(xmax - xmin + 1, 0))
    pos = 128
    for row in range(max(rows, 0)):
        if pos >= len(data):
            break
        c = 0
        while True:
            if pos >= len(data):
                break
            b = data[pos]
            pos += 1
            n, value = 1, b
            if b & 0xC0 == 0xC0:
                if pos >= len(data):
                    break
                n, value = b & 0x3F, data[pos]
                pos += 1
            for k in range(c, min(c + n, width)):
                page[row * PAGE + k] = value
            c += n
            if c >= bpl:
                break
    return page


def pillow_page(data):
    im = Image.open(io.BytesIO(bytes(data)))
    im.load()
    page = bytearray(PAGE * PAGE)
    w, h = min(im.width, PAGE), min(im.height, PAGE)
    px = im.load()
    for y in range(h):
        for x in range(w):
            page[y * PAGE + x] = px[x, y]
    return page, im


def user_colours(data):
    return bytes(v >> 2 for v in data[len(data) - 768:len(data) - 768 + 240 * 3])


def main():
    out = sys.argv[1]
    manifest = []

    def refused(name, reason, data):
        with open(os.path.join(out, name + ".PCX"), "wb") as f:
            f.write(data)
        manifest.append(name + " refused " + reason)

    def loads(name, data, page=None):
        """page: the expected page when Pillow cannot tell it; otherwise Pillow decodes."""
        if page is None:
            page, im = pillow_page(data)
            assert reference_decode(data) == page, name + ": reference decoder disagrees with Pillow"
            pal = im.getpalette()
            assert bytes(pal[:720]) == bytes(data[-768:-48]), name + ": palette block"
        with open(os.path.join(out, name + ".PCX"), "wb") as f:
            f.write(data)
        with open(os.path.join(out, name + ".page"), "wb") as f:
            f.write(page)
        with open(os.path.join(out, name + ".pal"), "wb") as f:
            f.write(user_colours(data))
        manifest.append(name + " loads")

    p320 = pillow_pcx(picture(320, 200))
    loads("P320X200", p320)
    loads("P64X64", pillow_pcx(picture(64, 64)))
    loads("P256", pillow_pcx(picture(256, 256)))
    loads("TALL", pillow_pcx(picture(100, 300)))     # more than 256 rows
    loads("WIDE", pillow_pcx(picture(300, 50)))      # lines longer than 256
    loads("ODD", pillow_pcx(picture(63, 20)))        # line padded to 64 bytes

    # A picture whose Ymin is not 0 is Ymax - Ymin + 1 rows, as Pillow reads it: 24 of these 30.
    full = pillow_pcx(picture(40, 30))
    ymin = bytearray(full)
    struct.pack_into("<h", ymin, 6, 6)
    loads("YMIN", ymin)
    # An origin of 10,50: the picture's own size, placed at the page's corner (the rows past it,
    # the palette block, are no pixels); the line's padding past the width is none either.
    moved = bytearray(pillow_pcx(picture(40, 30)))
    struct.pack_into("<hhhh", moved, 4, 10, 50, 49, 79)
    loads("ORIGIN", moved)
    # Pillow refuses this one: the expectation is its decode of the whole picture, cut to 36 columns.
    padded = bytearray(pillow_pcx(picture(40, 30)))
    struct.pack_into("<h", padded, 8, 35)   # Xmax 35: 36 pixels of each 40-byte line
    cut = pillow_page(pillow_pcx(picture(40, 30)))[0]
    for y in range(PAGE):
        cut[y * PAGE + 36:y * PAGE + PAGE] = bytes(PAGE - 36)
    assert reference_decode(padded) == cut, "PADDED: reference decoder disagrees"
    loads("PADDED", padded, cut)

    # Count-0 runs consume their value byte and draw nothing; Pillow agrees.
    count0 = header(ymax=1, bytes_per_line=8)
    count0 += bytes([0xC0, 0x55, 0xC3, 0x0A, 0xC0, 0x77, 0x01, 0x02, 0xC3, 0x0B])
    count0 += bytes([0x10, 0xC0, 0xC1, 0xC7, 0x20])
    loads("COUNT0", count0 + palette_block())

    # A run past the line end is cut there and the next row starts with a fresh byte.
    cross = header(ymax=2, bytes_per_line=8)
    cross += bytes([0xC5, 0x11, 0xC5, 0x22, 1, 2, 3, 4, 5, 6, 7, 8, 0xCA, 0x33])
    cross += palette_block()
    loads("CROSS", cross, reference_decode(cross))

    # Data that ends early: decoded up to the end of the file, the rest of the page 0.
    trunc = p320[:128 + 9000]
    assert trunc[-768:] != p320[-768:]
    loads("TRUNC", trunc, reference_decode(trunc))
    # ... ending inside a run, between its count and its value.
    runs = bytearray(header(ymax=3, bytes_per_line=256))
    runs += bytes([0xFF, 0x40] * 16) + bytes([0x21] * 800) + bytes([0xC9])
    loads("RUNEND", runs, reference_decode(runs))

    # Header sizes the loader bounds (Ymax 32767), and those it refuses: no line length, a negative
    # one, one shorter than the width, a negative width or height.
    for name, ymax, bpl, xmin, ymin in (("YMAXBIG", 32767, 64, 0, 0), ("BPL0", 255, 0, 0, 0), ("BPLNEG", 255, -300, 0, 0),
                                        ("BPLSHORT", 255, 63, 0, 0), ("WIDTHNEG", 255, 64, 100, 0),
                                        ("HEIGHTNEG", 255, 64, 0, 300)):
        data = header(ymax=ymax, bytes_per_line=bpl, xmax=63)
        struct.pack_into("<hh", data, 4, xmin, ymin)
        data += bytes([0xC4, 0x99, 0x12, 0x13] * 300) + palette_block()
        if name == "YMAXBIG":
            loads(name, data, reference_decode(data))
        else:
            refused(name, "BAD SIZE", data)

    # Header and palette block and nothing else: the smallest file that loads. The data that
    # follows the header is the palette block itself, decoded up to the end of the file.
    exact = header(ymax=9, bytes_per_line=10) + palette_block()[1:]
    assert len(exact) == 896
    loads("EXACT", exact, reference_decode(exact))

    # Files that change nothing.
    small = pillow_pcx(picture(8, 8))
    # The depth is judged before the length, so a small 24-bit picture is named for what it is.
    for name, reason, changes in (("VER3", "OLD PCX", {1: 3}), ("VER6", "NOT PCX", {1: 6}), ("BITS4", "NOT 8-BIT", {3: 4}),
                                  ("NOTPCX", "NOT PCX", {0: 0x0B}), ("RAW", "NOT PCX", {2: 0}),
                                  ("PLANES2", "NOT 8-BIT", {65: 2}), ("PLANES3", "24-BIT", {65: 3}),
                                  ("EGA16", "NOT 8-BIT", {3: 1, 65: 4})):
        bad = bytearray(p320)
        for offset, value in changes.items():
            bad[offset] = value
        refused(name, reason, bad)
    # Pillow's own 24-bit pictures (three planes of 8 bits), one too small to hold a palette
    # block, and its 1-bit one (version 2).
    rgb = picture(40, 30).convert("RGB")
    refused("RGB24", "24-BIT", pillow_pcx(rgb))
    small_rgb = pillow_pcx(picture(8, 8).convert("RGB"))
    assert len(small_rgb) < 896
    refused("RGB24SMALL", "24-BIT", small_rgb)
    refused("ONEBIT", "NOT 8-BIT", pillow_pcx(picture(40, 30).convert("1")))
    refused("EMPTY", "TOO SHORT", b"")
    refused("HEADONLY", "TOO SHORT", p320[:128])
    refused("SHORT", "TOO SHORT", small[:895] if len(small) >= 895 else small)
    refused("ONESHORT", "TOO SHORT", exact[:895])

    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
