#!/usr/bin/python3
"""Writes maps the way Tiled saves them, made with Python's own zlib, gzip and base64 (zstd by
the zstd program), for the TMX reader's tests; the committed fuzz seeds (fuzz/corpus/tmx) began as one run of it.

Every map holds gid (7x + 13y) mod 257 at cell (x, y), so 0 (empty) and all 256 tiles occur.

usage: make_tmx_fixtures.py OUTDIR
"""
import base64
import gzip
import os
import struct
import subprocess
import sys
import zlib


def gid(x, y):
    return (7 * x + 13 * y) % 257


def gids(w, h):
    return [gid(x, y) for y in range(h) for x in range(w)]


TILESET = ('<tileset firstgid="1" name="page" tilewidth="16" tileheight="16" tilecount="256" columns="16">\n'
           '  <image source="tiles.png" width="256" height="256"/>\n'
           ' </tileset>\n')


def tmx(w, h, data, tileset=TILESET, before="", layer_open="", layer_close=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
            f'width="{w}" height="{h}" tilewidth="16" tileheight="16" infinite="0" nextlayerid="2" nextobjectid="1">\n'
            f' {tileset}{before}{layer_open}'
            f' <layer id="1" name="Tile Layer 1" width="{w}" height="{h}">\n'
            f'  {data}\n'
            f' </layer>\n{layer_close}'
            '</map>\n').encode()


def csv_data(w, h, newline="\n"):
    rows = [",".join(str(g) for g in gids(w, h)[y * w:(y + 1) * w]) for y in range(h)]
    return '<data encoding="csv">' + newline + ("," + newline).join(rows) + newline + "</data>"


def base64_data(w, h, compression):
    raw = struct.pack(f"<{w * h}I", *gids(w, h))
    if compression == "zlib":
        raw = zlib.compress(raw)
    elif compression == "gzip":
        raw = gzip.compress(raw)
    elif compression == "zstd":
        raw = subprocess.run(["zstd", "-q", "-c"], input=raw, stdout=subprocess.PIPE, check=True).stdout
    attr = f' compression="{compression}"' if compression else ""
    return f'<data encoding="base64"{attr}>\n   {base64.b64encode(raw).decode()}\n  </data>'


def xml_tiles(w, h):
    return "<data>\n" + "\n".join("   <tile/>" if g == 0 else f'   <tile gid="{g}"/>' for g in gids(w, h)) + "\n  </data>"


def tiles_png():
    """A 256x256 8-bit grey PNG, written with zlib alone: tile t is grey t."""
    rows = b"".join(b"\0" + bytes((y // 16) * 16 + x // 16 for x in range(256)) for y in range(256))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 256, 256, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    maps = {
        "zlib.tmx": tmx(40, 30, base64_data(40, 30, "zlib")),
        "gzip.tmx": tmx(40, 30, base64_data(40, 30, "gzip")),
        "zstd.tmx": tmx(40, 30, base64_data(40, 30, "zstd")),
        "base64.tmx": tmx(7, 5, base64_data(7, 5, "")),
        # CSV with Windows line ends, the tile layer inside a group after an object layer.
        "csv.tmx": tmx(21, 9, csv_data(21, 9, "\r\n"),
                       before=' <objectgroup id="3" name="things"/>\n',
                       layer_open=' <group id="2" name="ground">\n', layer_close=' </group>\n'),
        "xml.tmx": tmx(6, 4, xml_tiles(6, 4)),
        "external.tmx": tmx(5, 5, csv_data(5, 5), tileset='<tileset firstgid="1" source="page.tsx"/>\n'),
        "cut.tmx": tmx(600, 530, base64_data(600, 530, "zlib")),
    }
    # The tileset of external.tmx, and the 256 tiles of every map (as a 16-colour picture).
    maps["page.tsx"] = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                        '<tileset version="1.10" name="page" tilewidth="16" tileheight="16" tilecount="256" columns="16">\n'
                        ' <image source="tiles.png" width="256" height="256"/>\n'
                        '</tileset>\n').encode()
    maps["tiles.png"] = tiles_png()
    for name, data in maps.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
