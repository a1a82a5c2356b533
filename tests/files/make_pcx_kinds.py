#!/usr/bin/python3
"""Writes PCX pictures of every kind other programs write, and what each must show.

usage: make_pcx_kinds.py OUTDIR

For every picture NAME it writes NAME.PCX, NAME.ppm (its pixels as r, g, b: Pillow's decode where
Pillow reads the file, else netpbm's pcxtoppm, which is checked against Pillow on every file both
read) and a line "NAME REASON" in manifest.txt, REASON being what the PCX-only load (Alt+L) says
of it, or "-" where it loads there too. MANY.png holds MANY.ppm as an RGB PNG.

The pictures come from Pillow, ImageMagick's convert and netpbm's ppmtopcx; a few are those
files with another version number in the header, which changes nothing else in them.
"""
import io
import os
import subprocess
import sys

from PIL import Image

COLOURS = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255),
           (255, 255, 255), (128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 0), (0, 128, 128),
           (128, 0, 128), (128, 128, 128), (64, 64, 64)]


def few(n, w=37, h=21):
    """n colours in diagonal bands; an odd width so that lines are padded."""
    im = Image.new("RGB", (w, h))
    im.putdata([COLOURS[(x // 3 + y // 2) % n] for y in range(h) for x in range(w)])
    return im


def many(w, h):
    """More colours than the page holds, and larger than it."""
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 7) % 256, (y * 5) % 256, (x * y) % 256) for y in range(h) for x in range(w)])
    return im


def pillow(im):
    out = io.BytesIO()
    im.save(out, "PCX")
    return out.getvalue()


def run(cmd, data):
    return subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout


def ppm(im):
    out = io.BytesIO()
    im.save(out, "PPM")
    return out.getvalue()


def convert(im, *options):
    return run(["convert", "ppm:-", *options, "pcx:-"], ppm(im))


def ppmtopcx(im, *options):
    return run(["ppmtopcx", *options], ppm(im))


def reference(data):
    """The picture as r, g, b: Pillow's where it reads the file, else pcxtoppm's."""
    netpbm = Image.open(io.BytesIO(run(["pcxtoppm"], data))).convert("RGB")
    try:
        im = Image.open(io.BytesIO(data))
        im.load()
    except (OSError, SyntaxError):
        return netpbm
    im = im.convert("RGB")
    assert im.tobytes() == netpbm.tobytes(), "pcxtoppm disagrees with Pillow"
    return im


def version(data, v):
    data = bytearray(data)
    data[1] = v
    return bytes(data)


def main():
    out = sys.argv[1]
    manifest = []

    def kind(name, data, refusal, expected=None):
        with open(os.path.join(out, name + ".PCX"), "wb") as f:
            f.write(data)
        (expected if expected is not None else reference(data)).save(os.path.join(out, name + ".ppm"))
        manifest.append(name + " " + refusal)

    # Pillow: bilevel (version 2) and three planes of 8 bits.
    kind("PIL1", pillow(few(2).convert("1")), "NOT 8-BIT")
    kind("PIL24", pillow(few(16)), "24-BIT")
    # ImageMagick: three planes for a picture of many colours, for greyscale and for bilevel;
    # four with an alpha channel. Neither Pillow nor pcxtoppm reads those four planes as written
    # (pcxtoppm scales them a step darker), so the picture is the one given to convert: it is
    # opaque.
    kind("IM24", convert(few(16), "-type", "truecolor"), "24-BIT")
    kind("IMGREY", convert(few(16).convert("L").convert("RGB"), "-type", "grayscale"), "24-BIT")
    kind("IMBILEVEL", convert(few(2), "-type", "bilevel"), "24-BIT")
    kind("IMRGBA", convert(few(16), "-type", "truecolormatte"), "NOT 8-BIT", few(16))
    # netpbm: 1 bit in 1, 2 and 4 planes, 2 and 4 bits packed in one, three planes of 8 bits.
    kind("PNMPBM", run(["ppmtopcx"], ppm(few(2).convert("1"))), "NOT 8-BIT")
    kind("PNM2PLANES", ppmtopcx(few(4), "-planes=2"), "NOT 8-BIT")
    planes4 = ppmtopcx(few(16))
    kind("PNM4PLANES", planes4, "NOT 8-BIT")
    kind("PNMPACKED2", ppmtopcx(few(4), "-packed"), "NOT 8-BIT")
    kind("PNMPACKED4", ppmtopcx(few(16), "-packed"), "NOT 8-BIT")
    kind("PNM24", ppmtopcx(few(16), "-24bit"), "24-BIT")
    # A picture whose top-left corner is at 10,50, of the page's kind and of another.
    kind("PNMORIGIN8", ppmtopcx(few(16), "-8bit", "-xpos=10", "-ypos=50"), "-")
    kind("PNMORIGIN4", ppmtopcx(few(16), "-xpos=10", "-ypos=50"), "NOT 8-BIT")
    # Versions 0 to 4 of a 16-colour picture (its palette in the header) and of a 256-colour one
    # (its palette block at the end).
    for v in (0, 2, 3, 4):
        kind("V%dPLANES4" % v, version(planes4, v), "NOT 8-BIT", reference(planes4))
    eight = pillow(few(16).convert("P", palette=Image.ADAPTIVE, colors=16))
    kind("V3EIGHT", version(eight, 3), "OLD PCX", reference(eight))
    # More colours than the page holds, in a picture larger than it: reduced as the PNG of the
    # same pixels is.
    big = many(300, 280)
    kind("MANY", ppmtopcx(big, "-24bit"), "24-BIT")
    big.save(os.path.join(out, "MANY.png"))

    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
