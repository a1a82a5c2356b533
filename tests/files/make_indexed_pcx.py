#!/usr/bin/python3
"""Writes the 256-colour and greyscale PCX pictures of two independent encoders into a folder.

usage: make_indexed_pcx.py DIR

PIL256.PCX: Pillow, P mode, every index 0..255 used, entry i = (i, 255 - i, 3i mod 256), so its
entries 240..255 are not the editor's UI colours. PILGREY.PCX: Pillow, L mode (a grey palette).
IM256.PCX: ImageMagick, a gradient quantised to a palette of up to 256 entries. IMGREY.PCX:
ImageMagick's greyscale picture, which it writes as three planes of 8 bits. NETGREY.PCX: netpbm's
ppmtopcx, the same greys as PILGREY.PCX, one plane of 8 bits with a palette in ppmtopcx's own order.
"""
import os
import subprocess
import sys

from PIL import Image


def main():
    out = sys.argv[1]
    im = Image.new("P", (256, 256))
    im.putdata([(7 * x + 13 * y) % 256 for y in range(256) for x in range(256)])
    im.putpalette([c for i in range(256) for c in (i, 255 - i, 3 * i % 256)])
    im.save(os.path.join(out, "PIL256.PCX"))
    grey = Image.new("L", (256, 256))
    grey.putdata([(x + 3 * y) % 256 for y in range(256) for x in range(256)])
    grey.save(os.path.join(out, "PILGREY.PCX"))
    pgm = b"P5\n256 256\n255\n" + grey.tobytes()
    with open(os.path.join(out, "NETGREY.PCX"), "wb") as f:
        subprocess.run(["/usr/bin/ppmtopcx"], input=pgm, stdout=f, stderr=subprocess.DEVNULL, check=True)
    convert = "/usr/bin/convert"
    subprocess.run([convert, "-size", "256x256", "gradient:red-blue", "-colors", "256", "-type", "Palette",
                    os.path.join(out, "IM256.PCX")], check=True)
    subprocess.run([convert, "-size", "256x256", "gradient:", "-colorspace", "Gray",
                    os.path.join(out, "IMGREY.PCX")], check=True)


if __name__ == "__main__":
    main()
