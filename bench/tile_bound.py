"""What a page of a few tiles could reach at best: an estimate of the highest PSNR of any page of
`tiles` 8x8 tiles (flips allowed) for a picture, whatever its palettes and depth.

The picture's cells are clustered into `tiles` patterns of full-precision RGB (no palettes, no
levels) by k-means, each cell taking the nearest pattern in any of its four flips: a console's
page, whose patterns are made of a few colours at a few bits, can only do worse than the best such
clustering. k-means finds a local optimum; the best of a few seeded starts is taken.

  python3 bench/tile_bound.py PICTURE.png [TILES]     prints the PSNR in dB
"""
import sys

import numpy as np
from PIL import Image

CELL = 8
STARTS = 4         # k-means++ starts; the best is kept
ROUNDS = 40        # Lloyd rounds at most per start (fewer once no cell moves)
SEED = 1


def cells_of(rgb):
    """The picture's 8x8 cells, each in its four flips: (4, cells, 192) of float64. Edges past the
    last whole cell are left out."""
    h, w = (rgb.shape[0] // CELL) * CELL, (rgb.shape[1] // CELL) * CELL
    a = rgb[:h, :w].astype(np.float64)
    c = a.reshape(h // CELL, CELL, w // CELL, CELL, 3).transpose(0, 2, 1, 3, 4).reshape(-1, CELL, CELL, 3)
    flips = (c, c[:, :, ::-1], c[:, ::-1, :], c[:, ::-1, ::-1])   # none, left-right, up-down, both
    return np.stack([f.reshape(len(c), -1) for f in flips])


def assign(x, x2, centres):
    """Each cell's nearest centre in the flip that suits it best: (label, flip, squared error)."""
    c = centres.astype(np.float32)
    d = x2[:, :, None] + (c * c).sum(1)[None, None, :] - 2 * np.einsum("fnd,kd->fnk", x, c)
    per_flip = d.min(2)                       # (4, cells)
    flip = per_flip.argmin(0)
    n = np.arange(x.shape[1])
    label = d[flip, n].argmin(1)
    return label, flip


def kmeans(x, k, rng):
    """One start: k-means++ seeds among the cells as they are, then Lloyd rounds. Returns the sum
    of squared errors, exact in float64 for the final labels and centres."""
    n = x.shape[1]
    plain = x[0]
    x2 = (x * x).sum(2).astype(np.float32)
    x = x.astype(np.float32)
    centres = np.empty((k, x.shape[2]))
    centres[0] = plain[rng.integers(n)]
    nearest = ((plain - centres[0]) ** 2).sum(1)
    for i in range(1, k):
        pick = rng.choice(n, p=nearest / nearest.sum()) if nearest.sum() > 0 else rng.integers(n)
        centres[i] = plain[pick]
        nearest = np.minimum(nearest, ((plain - centres[i]) ** 2).sum(1))
    label = None
    for _ in range(ROUNDS):
        new_label, flip = assign(x, x2, centres)
        oriented = x[flip, np.arange(n)]
        if label is not None and np.array_equal(new_label, label):
            break
        label = new_label
        sums = np.zeros_like(centres)
        np.add.at(sums, label, oriented)
        count = np.bincount(label, minlength=k)
        held = count > 0
        centres[held] = sums[held] / count[held, None]
        empty = np.nonzero(~held)[0]
        if len(empty):   # an empty centre moves to the cells served worst
            error = ((oriented - centres[label]) ** 2).sum(1)
            worst = np.argsort(-error, kind="stable")[:len(empty)]
            centres[empty] = oriented[worst]
    label, flip = assign(x, x2, centres)
    oriented = x[flip, np.arange(n)]
    # The final centres are the means of their cells, which only lowers the error.
    sums = np.zeros_like(centres)
    np.add.at(sums, label, oriented)
    count = np.bincount(label, minlength=k)
    held = count > 0
    centres[held] = sums[held] / count[held, None]
    return float(((oriented - centres[label]) ** 2).sum())


def psnr_bound(rgb, tiles, starts=STARTS, seed=SEED):
    """The best PSNR in dB over `starts` k-means starts of `rgb` (h x w x 3, 8-bit) in `tiles`
    patterns; 99 where the picture has no more distinct cells than that."""
    x = cells_of(rgb)
    cells = x.shape[1]
    if len(np.unique(x[0], axis=0)) <= tiles:
        return 99.0
    rng = np.random.default_rng(seed)
    error = min(kmeans(x, tiles, rng) for _ in range(starts))
    mse = error / (cells * CELL * CELL * 3)
    return 99.0 if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)


def picture_bound(path, tiles):
    with Image.open(path) as im:
        rgb = np.asarray(im.convert("RGB"))
    return psnr_bound(rgb, tiles)


if __name__ == "__main__":
    print(f"{picture_bound(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 448):.2f}")
