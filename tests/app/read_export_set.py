"""Reads a GBA export set as the hardware would and checks it: argv = DIR NAME PICTURE...

Each PICTURE's screen (DIR/P.SCR, P its base name) is drawn from DIR/NAME.CHR and DIR/NAME.PAL
and compared, colour by colour at the console's 5 bits, with the picture as Pillow reads it;
NAME.TXT's list of files must give every other file of DIR with its size and CRC-32."""
import os
import re
import sys
import zlib

from PIL import Image


def main():
    folder, name, pictures = sys.argv[1], sys.argv[2], sys.argv[3:]
    chr_bytes = open(os.path.join(folder, name + ".CHR"), "rb").read()
    pal = open(os.path.join(folder, name + ".PAL"), "rb").read()
    colours = []
    for i in range(0, len(pal), 2):
        v = pal[i] | pal[i + 1] << 8
        colours.append((v & 31, v >> 5 & 31, v >> 10 & 31))
    faults = []
    for picture in pictures:
        base = os.path.splitext(os.path.basename(picture))[0]
        scr = open(os.path.join(folder, base + ".SCR"), "rb").read()
        want = Image.open(picture).convert("RGB")
        for n in range(1024):
            e = scr[2 * n] | scr[2 * n + 1] << 8
            tile, hflip, vflip, palette = e & 1023, e >> 10 & 1, e >> 11 & 1, e >> 12
            for y in range(8):
                for x in range(8):
                    tx, ty = 7 - x if hflip else x, 7 - y if vflip else y
                    byte = chr_bytes[tile * 32 + ty * 4 + tx // 2]
                    v = byte >> 4 if tx & 1 else byte & 15
                    got = colours[0] if v == 0 else colours[palette * 16 + v]
                    px, py = n % 32 * 8 + x, n // 32 * 8 + y
                    expect = tuple(c >> 3 for c in want.getpixel((px, py)))
                    if got != expect and len(faults) < 5:
                        faults.append(f"{base} pixel {px},{py}: drawn {got}, picture {expect}")
    listed = {}
    for line in open(os.path.join(folder, name + ".TXT")):
        m = re.match(r"  (\S+)\s+(\d+) bytes  CRC-32 ([0-9a-f]{8})", line)
        if m:
            listed[m.group(1)] = (int(m.group(2)), int(m.group(3), 16))
    present = sorted(f for f in os.listdir(folder) if f != name + ".TXT")
    if sorted(listed) != present:
        faults.append(f"{name}.TXT lists {sorted(listed)}, the folder holds {present}")
    for f, (size, crc) in listed.items():
        data = open(os.path.join(folder, f), "rb").read() if os.path.exists(os.path.join(folder, f)) else b""
        if (len(data), zlib.crc32(data)) != (size, crc):
            faults.append(f"{f}: {len(data)} bytes CRC {zlib.crc32(data):08x}, listed {size} {crc:08x}")
    if faults:
        print("\n".join(faults))
        sys.exit(1)


main()
