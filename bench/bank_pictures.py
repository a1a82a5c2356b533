"""Pictures for the import-into-banks figures, made at bench time and never kept.

Photographs: the colour and grey photographs Debian's python3-skimage ships, each cut to its
centred square and scaled to 256x256 (Lanczos). Game art: pictures drawn here as a game's
backgrounds are, from small fixed palettes at 5 bits: a platform level, a map of 16x16 tiles with
objects across the tile edges, and a title screen with a sky of dithered bands. All deterministic.
"""
import os
import random

from PIL import Image, ImageDraw

SKIMAGE_DATA = "/usr/lib/python3/dist-packages/skimage/data"
PHOTOS = ("astronaut.png", "chelsea.png", "coffee.png", "rocket.jpg", "motorcycle_left.png",
          "hubble_deep_field.jpg", "ihc.png", "retina.jpg", "camera.png")


def c5(r, g, b):
    """A colour at 5 bits a component, widened as the consoles show it."""
    return tuple((v << 3) | (v >> 2) for v in (r, g, b))


def photo(src, out):
    with Image.open(src) as im:
        im = im.convert("RGB")
        side = min(im.size)
        left, top = (im.width - side) // 2, (im.height - side) // 2
        im.crop((left, top, left + side, top + side)).resize((256, 256), Image.LANCZOS).save(out)


def platform_level(out):
    rng = random.Random(1)
    im = Image.new("RGB", (256, 256))
    d = ImageDraw.Draw(im)
    for y in range(256):   # a sky in bands of 6 rows, across cell rows
        v = min(31, 8 + y // 6)
        d.line([(0, y), (255, y)], fill=c5(v // 3, v // 2 + 4, 31))
    for i in range(6):     # clouds
        x, y = rng.randrange(0, 220), rng.randrange(10, 90)
        d.ellipse([x, y, x + 40, y + 14], fill=c5(31, 31, 31), outline=c5(24, 26, 31))
    d.polygon([(0, 200), (60, 120), (120, 190), (190, 110), (255, 180), (255, 256), (0, 256)],
              fill=c5(6, 16, 8), outline=c5(3, 10, 5))
    for y in range(208, 256, 8):   # bricks
        for x in range(-(y // 8 % 2) * 8, 256, 16):
            d.rectangle([x, y, x + 15, y + 7], fill=c5(22, 11, 4), outline=c5(12, 5, 2))
            d.point((x + 2, y + 2), fill=c5(28, 18, 9))
    for x0 in (30, 150, 210):      # trees
        d.rectangle([x0 + 8, 160, x0 + 13, 207], fill=c5(14, 8, 3))
        d.ellipse([x0, 130, x0 + 22, 168], fill=c5(4, 20, 4), outline=c5(2, 12, 2))
        d.ellipse([x0 + 5, 136, x0 + 13, 146], fill=c5(10, 26, 8))
    for sx, sy, base in ((70, 184, (28, 6, 6)), (110, 178, (6, 10, 28)), (180, 186, (28, 24, 4))):
        r, g, b = base   # a sprite of a few shades of its own colour
        d.rectangle([sx, sy, sx + 11, sy + 23], fill=c5(r, g, b), outline=c5(r // 3, g // 3, b // 3))
        d.rectangle([sx + 2, sy + 2, sx + 9, sy + 9], fill=c5(31, 24, 20))
        d.point([(sx + 4, sy + 5), (sx + 7, sy + 5)], fill=c5(0, 0, 0))
        d.rectangle([sx + 3, sy + 14, sx + 8, sy + 17], fill=c5(min(31, r + 3), min(31, g + 3), min(31, b + 3)))
    im.save(out)


def tile_map(out):
    rng = random.Random(2)
    palettes = [[c5(*(rng.randrange(32) for _ in range(3))) for _ in range(6)] for _ in range(7)]
    tiles = []
    for p in palettes:   # a 16x16 tile of one palette: a pattern of its colours
        tile = Image.new("RGB", (16, 16), p[0])
        td = ImageDraw.Draw(tile)
        for i in range(12):
            x, y = rng.randrange(16), rng.randrange(16)
            td.rectangle([x, y, x + rng.randrange(1, 6), y + rng.randrange(1, 4)], fill=p[rng.randrange(1, 6)])
        tiles.append(tile)
    im = Image.new("RGB", (256, 256))
    for ty in range(16):
        for tx in range(16):
            im.paste(tiles[(tx * 3 + ty * 5 + rng.randrange(2)) % len(tiles)], (tx * 16, ty * 16))
    d = ImageDraw.Draw(im)
    for i in range(10):   # objects that cross the tile edges
        x, y = rng.randrange(240), rng.randrange(240)
        d.ellipse([x, y, x + 13, y + 11], fill=c5(31, 28, 8), outline=c5(20, 10, 0))
    im.save(out)


def title_screen(out):
    im = Image.new("RGB", (256, 256), c5(0, 0, 4))
    d = ImageDraw.Draw(im)
    for y in range(160):   # dithered bands: two shades mixed in a checker where the bands meet
        band, edge = divmod(y, 20)
        for x in range(256):
            mix = edge >= 16 and (x + y) % 2 == 0
            v = band + (1 if mix else 0)
            im.putpixel((x, y), c5(2 + 2 * v, 1 + v, 10 + 2 * v))
    for r, col in ((60, c5(31, 20, 4)), (48, c5(31, 26, 8)), (36, c5(31, 31, 18))):
        d.ellipse([128 - r, 160 - r, 128 + r, 160 + r], fill=col)
    d.rectangle([0, 160, 255, 255], fill=c5(2, 4, 10))
    for i, x in enumerate(range(20, 236, 24)):   # letters in two tones with a shadow
        d.rectangle([x + 2, 186, x + 19, 215], fill=c5(0, 0, 0))
        d.rectangle([x, 184, x + 17, 213], fill=c5(31, 31, 31) if i % 2 else c5(31, 14, 14))
        d.rectangle([x + 5, 190, x + 12, 206], fill=c5(2, 4, 10))
    im.save(out)


def make(directory):
    """Writes the pictures into `directory`; returns their paths (photographs first) and a note
    naming what was not there."""
    paths, missing = [], []
    for name in PHOTOS:
        src = os.path.join(SKIMAGE_DATA, name)
        if not os.path.exists(src):
            missing.append(name)
            continue
        out = os.path.join(directory, os.path.splitext(name)[0] + ".png")
        photo(src, out)
        paths.append(out)
    for make_art in (platform_level, tile_map, title_screen):
        out = os.path.join(directory, make_art.__name__ + ".png")
        make_art(out)
        paths.append(out)
    note = f"not in python3-skimage's data here: {', '.join(missing)}" if missing else ""
    return paths, note
