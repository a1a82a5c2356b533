#!/usr/bin/python3
"""Reads a kept session with readers of its own: the newest generation whose manifest agrees with
its files (sizes and CRC-32 by zlib; the files in the generation's pack, or beside its manifest as
an earlier version kept them), Pillow for its page.png and Python's xml, base64 and zlib
modules for its map.tmx (its layer zlib-compressed in base64), and prints what they hold, for the
session tests to compare with the editor's state.

usage: read_session.py SESSION_DIR
       read_session.py --crc SESSION_DIR...

Prints six lines: "generation N", "png MODE WIDTH HEIGHT", "palette" and the 768 palette bytes,
"pixels" and the pixels in hex, "tmx WIDTH HEIGHT IMAGE", "cells" and every non-zero gid as X,Y,GID
(row by row). Exits 1 when no generation is whole. With --crc, one line a directory instead: the
CRC-32 of those lines but the first, in hex, or "none" when no generation is whole.
"""
import base64
import io
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

from PIL import Image


def files_of(gen):
    """The files of generation directory `gen` as its manifest names them, {name: bytes}, or None
    when it is not whole: from its pack (the manifest, an empty line, the files' bytes in turn),
    or, as an earlier version wrote it, from the manifest and the files beside it."""
    try:
        with open(os.path.join(gen, "pack"), "rb") as f:
            pack = f.read()
        head, sep, data = pack.partition(b"\n\n")
        if not sep:
            return None
        text = head.decode() + "\n"
    except FileNotFoundError:
        data = None
        try:
            with open(os.path.join(gen, "manifest"), "rb") as f:
                text = f.read().decode()
        except OSError:
            return None
    except OSError:
        return None
    lines = text.split("\n")
    if lines[0] != "veldine session generation" or not lines[1].startswith("written ") or lines[-1] != "":
        return None
    files, at = {}, 0
    for line in lines[2:-1]:
        name, size, crc = line.split(" ")
        if data is not None:
            part, at = data[at:at + int(size)], at + int(size)
        else:
            try:
                with open(os.path.join(gen, name), "rb") as f:
                    part = f.read()
            except OSError:
                return None
        if len(part) != int(size) or zlib.crc32(part) != int(crc, 16):
            return None
        files[name] = part
    if data is not None and at != len(data):
        return None
    return files


def newest_whole(d):
    if not os.path.isdir(d):
        return None
    numbers = sorted((int(m.group(1)) for m in (re.fullmatch(r"generation-([1-9][0-9]*)", n) for n in os.listdir(d))
                      if m and not os.path.islink(os.path.join(d, m.group(0)))), reverse=True)
    for n in numbers:
        if files_of(os.path.join(d, "generation-%d" % n)) is not None:
            return n
    return None


def reading(d):
    """The lines after "generation N" for the generation directory d."""
    files = files_of(d)
    im = Image.open(io.BytesIO(files["page.png"]))
    out = ["png %s %d %d" % (im.mode, im.width, im.height)]
    out.append("palette " + " ".join(str(c) for c in im.getpalette()))
    out.append("pixels " + bytes(im.getdata()).hex())
    root = ET.fromstring(files["map.tmx"])
    w, h = int(root.get("width")), int(root.get("height"))
    out.append("tmx %d %d %s" % (w, h, root.find("tileset/image").get("source")))
    data = root.find("layer/data")
    assert data.get("encoding") == "base64" and data.get("compression") == "zlib", "map.tmx: not zlib in base64"
    raw = zlib.decompress(base64.b64decode(data.text.strip(), validate=True))
    gids = list(struct.unpack("<%dI" % (w * h), raw))
    out.append("cells" + "".join(" %d,%d,%d" % (i % w, i // w, g) for i, g in enumerate(gids) if g))
    return "".join(line + "\n" for line in out)


def main():
    if sys.argv[1] == "--crc":
        for top in sys.argv[2:]:
            n = newest_whole(top)
            print("none" if n is None else "%08x" % zlib.crc32(reading(os.path.join(top, "generation-%d" % n)).encode()))
        return
    n = newest_whole(sys.argv[1])
    if n is None:
        sys.exit(1)
    print("generation", n)
    sys.stdout.write(reading(os.path.join(sys.argv[1], "generation-%d" % n)))


if __name__ == "__main__":
    main()
