#!/usr/bin/python3
"""Writes a fuzz target's seed corpus, each seed only where it is missing, so that the committed
seeds stay as they are. pcx: a few valid pictures from Pillow's PCX writer and hand-made broken ones
(odd headers, short files, runs that overrun their line). png: a picture of every kind Pillow writes
(indexed at 1, 2, 4 and 8 bits, with and without transparency, grey, grey with alpha, 16-bit grey,
RGB, RGBA, larger than the page) and broken ones (cut short, a bad CRC, a header
claiming a huge size, no image data).

pcx_kinds: every PCX kind (1, 2, 4 bits in 1 to 4 planes, three and four planes of 8 bits, old
versions, odd sizes). banks: PNG and PCX pictures to import. map_files, session, export_map: inputs
of several files joined by MARKER (fuzz/fuzz_files.h): maps of every layer encoding (zstd among
them) with a .tsx and a tileset picture; a session's page.png, map.tmx, session.txt and manifest;
the export's options, a picture and a .BIN map.

usage: make_seeds.py TARGET OUTDIR      (the committed corpus is fuzz/corpus/TARGET; a target
                                         without a maker here, tmx, has only those)
"""
import base64
import gzip
import io
import os
import struct
import subprocess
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


# Between the files of one input of a target that reads several (fuzz/fuzz_files.h).
MARKER = b"\x1eVF\x1e"


def rle(line):
    """One PCX line run-length coded as the format's writers code it."""
    out, i = bytearray(), 0
    while i < len(line):
        n = 1
        while i + n < len(line) and n < 63 and line[i + n] == line[i]:
            n += 1
        if n > 1 or line[i] >= 0xC0:
            out += bytes([0xC0 | n, line[i]])
        else:
            out.append(line[i])
        i += n
    return bytes(out)


def pcx(w, h, bits, planes, version=5, origin=(0, 0), bytes_per_line=None, block=True, value=None):
    """A PCX of any kind, its planes filled from `value(x, y, plane)` (default: a pattern)."""
    if bytes_per_line is None:
        bytes_per_line = (w * bits + 7) // 8
        bytes_per_line += bytes_per_line % 2
    value = value or (lambda x, y, p: (x * 3 + y * 5 + p * 7) % (1 << bits))
    h_ = bytearray(128)
    h_[0:4] = bytes([0x0A, version, 1, bits])
    struct.pack_into("<hhhh", h_, 4, origin[0], origin[1], origin[0] + w - 1, origin[1] + h - 1)
    h_[16:64] = bytes((i * 37) % 256 for i in range(48))
    h_[65] = planes
    struct.pack_into("<hh", h_, 66, bytes_per_line, 1)
    data = bytearray()
    for y in range(max(h, 0)):
        for p in range(planes):
            line = bytearray(max(bytes_per_line, 0))
            for x in range(max(w, 0)):
                v = value(x, y, p)
                if bits == 8:
                    if x < len(line):
                        line[x] = v
                else:
                    at = x * bits
                    if at // 8 < len(line):
                        line[at // 8] |= v << (8 - bits - at % 8)
            data += rle(bytes(line))
    return bytes(h_) + bytes(data) + (PALETTE if block else b"")


def pcx_kinds_seeds():
    seeds = {"page_" + name: data for name, data in pcx_seeds().items()}
    seeds.update({
        "bits1_planes1.pcx": pcx(20, 9, 1, 1, block=False),
        "bits1_planes4.pcx": pcx(17, 6, 1, 4, block=False),
        "bits2_planes1.pcx": pcx(13, 5, 2, 1, block=False),
        "bits4_planes1.pcx": pcx(11, 7, 4, 1, block=False),
        "bits1_planes3.pcx": pcx(9, 4, 1, 3, block=False),
        "bits8_planes3.pcx": pcx(10, 6, 8, 3, block=False, value=lambda x, y, p: (x * 20 + y * 9 + p * 80) % 256),
        "bits8_planes4.pcx": pcx(6, 10, 8, 4, block=False, value=lambda x, y, p: (x * 31 + p * 60) % 256),
        "version3_8bit.pcx": pcx(8, 8, 8, 1, version=3),
        "version0_4bit.pcx": pcx(8, 3, 4, 1, version=0, block=False),
        "origin_10_50.pcx": pcx(12, 5, 8, 1, origin=(10, 50)),
        "wide_planar.pcx": pcx(300, 3, 1, 4, block=False),
        "tall_24bit.pcx": pcx(3, 270, 8, 3, block=False),
        "negative_width.pcx": pcx(8, 4, 8, 1, origin=(20, 0))[:4] + struct.pack("<hhhh", 20, 0, 10, 3) +
                              pcx(8, 4, 8, 1)[12:],
        "negative_height_planar.pcx": pcx(8, 4, 1, 4, block=False)[:4] + struct.pack("<hhhh", 0, 9, 7, 2) +
                                      pcx(8, 4, 1, 4, block=False)[12:],
        "short_line_planar.pcx": pcx(40, 4, 4, 1, bytes_per_line=3, block=False),
        "zero_line_planar.pcx": pcx(8, 4, 1, 4, bytes_per_line=0, block=False),
    })
    return seeds


def banks_seeds():
    return {
        "rgb.png": pillow_png("RGB", 24, 16),
        "rgba.png": pillow_png("RGBA", 17, 9),
        "indexed.png": pillow_png("P", 16, 16),
        "grey.png": pillow_png("L", 8, 8),
        "dither_rgb.png": pillow_png("RGB", 9, 9) + (b"" if len(pillow_png("RGB", 9, 9)) % 2 else b"\0"),
        "24bit.pcx": pcx(16, 16, 8, 3, block=False, value=lambda x, y, p: (x * 16 + y * 3 + p * 90) % 256),
        "8bit.pcx": pillow_pcx(16, 8),
        "16colour.pcx": pcx(16, 8, 1, 4, block=False),
        "cut.png": pillow_png("RGB", 24, 16)[:60],
        "negative_width.pcx": pcx_kinds_seeds()["negative_width.pcx"],
    }


def zstd(raw):
    return subprocess.run(["zstd", "-q", "-c", "--no-check"], input=raw, stdout=subprocess.PIPE, check=True).stdout


def tmx_map(w, h, data, tileset, layers_before=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<map version="1.10" orientation="orthogonal" '
            'renderorder="right-down" width="%d" height="%d" tilewidth="16" tileheight="16" infinite="0">\n'
            ' %s\n %s<layer id="1" name="Ground" width="%d" height="%d">%s</layer>\n</map>\n'
            % (w, h, tileset, layers_before, w, h, data)).encode()


def layer_data(w, h, compression):
    gids = [(x + y * 3) % 257 for y in range(h) for x in range(w)]
    if compression == "csv":
        return '<data encoding="csv">' + ",".join(map(str, gids)) + "</data>"
    raw = b"".join(struct.pack("<I", g) for g in gids)
    packed = {"zlib": zlib.compress, "gzip": gzip.compress, "zstd": zstd, "": lambda b: b}[compression](raw)
    attr = ' compression="%s"' % compression if compression else ""
    return '<data encoding="base64"%s>%s</data>' % (attr, base64.b64encode(packed).decode())


EMBEDDED = ('<tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="256" columns="16">'
            '<image source="t.png" width="256" height="256"/></tileset>')
EXTERNAL = '<tileset firstgid="1" source="s.tsx"/>'
TSX = (b'<?xml version="1.0" encoding="UTF-8"?>\n<tileset version="1.10" name="t" tilewidth="16" '
       b'tileheight="16" tilecount="256" columns="16">\n <image source="t.png" width="256" height="256"/>\n</tileset>\n')


def map_files_seeds():
    tiles = pillow_png("P", 256, 256)
    rgb_tiles = pillow_png("RGB", 256, 256)
    hidden = '<layer id="2" name="Off" visible="0" width="2" height="2"><data encoding="csv">1,2,3,4</data></layer>'
    seeds = {}
    for compression in ("zstd", "zlib", "gzip", "", "csv"):
        name = compression or "base64"
        seeds["external_%s.fuzz" % name] = MARKER.join([tmx_map(8, 6, layer_data(8, 6, compression), EXTERNAL), TSX, tiles])
        seeds["embedded_%s.fuzz" % name] = MARKER.join([tmx_map(6, 4, layer_data(6, 4, compression), EMBEDDED), b"", tiles])
    seeds["hidden_first.fuzz"] = MARKER.join([tmx_map(4, 4, layer_data(4, 4, "zstd"), EXTERNAL, hidden), TSX, rgb_tiles])
    seeds["cut_zstd.fuzz"] = MARKER.join([tmx_map(600, 2, layer_data(600, 2, "zstd"), EXTERNAL), TSX, tiles])
    seeds["tsx_no_image.fuzz"] = MARKER.join([tmx_map(3, 3, layer_data(3, 3, "zstd"), EXTERNAL),
                                              TSX.replace(b' <image source="t.png" width="256" height="256"/>\n', b""), b""])
    seeds["tiles_pcx.fuzz"] = MARKER.join([tmx_map(3, 3, layer_data(3, 3, "csv"), EMBEDDED), b"", pillow_pcx(256, 256)])
    return seeds


def session_seeds():
    page = pillow_png("P", 256, 256)
    names = (b"veldine session\nfile_name TILES\nfile_extension PCX\nfile_path /nonexistent/TILES.PCX\n"
             b"file_format PCX\nfile_exact 0\ndirectory /nonexistent/dir\nunsaved 1\n")
    small_map = tmx_map(4, 4, layer_data(4, 4, "zlib"), '<tileset firstgid="1" name="page" tilewidth="16" '
                        'tileheight="16" tilecount="256" columns="16"><image source="page.png" width="256" height="256"/></tileset>')
    files = [page, small_map, names]
    manifest = b"veldine session generation\nwritten 1\n" + b"".join(
        b"%s %d %08x\n" % (n, len(f), zlib.crc32(f)) for n, f in zip([b"page.png", b"map.tmx", b"session.txt"], files))
    return {
        "whole.fuzz": MARKER.join(files),
        "own_manifest.fuzz": MARKER.join(files + [manifest]),
        "bad_manifest.fuzz": MARKER.join(files + [manifest.replace(b"written 1", b"written x")]),
        "names_escaped.fuzz": MARKER.join([page, small_map, names.replace(b"TILES\n", b"T\\x41\\x0a\n", 1)]),
        "page_rgb.fuzz": MARKER.join([pillow_png("RGB", 256, 256), small_map, names]),
        "map_damaged.fuzz": MARKER.join([page, small_map[:200], names]),
    }


def export_map_seeds():
    # A page whose every cell keeps to one bank, so the export gives its files.
    def value(x, y, p):
        return ((x // 8 + y // 8) % 15) * 16 + (x // 4 + y // 2) % 16
    picture = pcx(256, 256, 8, 1, value=value)
    cells = bytearray(512 * 512 * 2)
    for i in range(0, 4096):
        struct.pack_into("<H", cells, 2 * (i * 61 % (512 * 512)), (i * 7) % 256 | (0x2000 if i % 5 == 0 else 0))
    region = struct.pack("<hhhh", 3, 4, 32, 28)
    return {
        "gba_map.fuzz": MARKER.join([bytes([0, 3, 0, 0]), picture, bytes(cells)]),
        "snes_region.fuzz": MARKER.join([bytes([1, 1, 5, 0]) + region, picture, bytes(cells)]),
        "short_map.fuzz": MARKER.join([bytes([3, 3, 0, 0]), picture, bytes(cells[:1000])]),
    }


def main():
    target, out = sys.argv[1], sys.argv[2]
    makers = {"pcx": pcx_seeds, "png": png_seeds, "pcx_kinds": pcx_kinds_seeds, "banks": banks_seeds,
              "map_files": map_files_seeds, "session": session_seeds, "export_map": export_map_seeds}
    if target not in makers:
        return   # its seeds are only those in git
    seeds = makers[target]()
    os.makedirs(out, exist_ok=True)
    for name, data in seeds.items():
        path = os.path.join(out, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
