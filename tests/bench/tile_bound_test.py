"""The benchmark's estimate of the best a page of few tiles can do (bench/tile_bound.py), on
pictures whose answer is known."""
import math
import os
import sys
import unittest

import numpy as np

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import tile_bound  # noqa: E402


def picture_of(cells):
    """A 256x256 picture of 32 x 32 cells given row by row, each 8x8x3."""
    return np.stack(cells).reshape(32, 32, 8, 8, 3).transpose(0, 2, 1, 3, 4).reshape(256, 256, 3).astype(np.uint8)


class TileBound(unittest.TestCase):
    def test_flipped_copies_share_a_tile(self):
        # Three textured patterns, every cell one of them in some flip: 12 different cells, and
        # three tiles show them exactly only when flips are taken into account.
        rng = np.random.default_rng(7)
        patterns = [rng.integers(0, 256, (8, 8, 3)) for _ in range(3)]
        flips = (lambda c: c, lambda c: c[:, ::-1], lambda c: c[::-1], lambda c: c[::-1, ::-1])
        cells = [flips[rng.integers(4)](patterns[rng.integers(3)]) for _ in range(1024)]
        self.assertGreater(len(np.unique(np.stack(cells).reshape(1024, -1), axis=0)), 3)
        self.assertEqual(tile_bound.psnr_bound(picture_of(cells), 3), 99.0)

    def test_error_is_over_the_whole_picture(self):
        # One tile for a flat picture with a single cell 10 brighter: the tile is the mean, and
        # the error is spread over every pixel of every cell.
        flat = np.full((8, 8, 3), 100)
        cells = [flat] * 1023 + [flat + 10]
        mse = (1023 * (10 / 1024) ** 2 + (10 * 1023 / 1024) ** 2) / 1024
        self.assertAlmostEqual(tile_bound.psnr_bound(picture_of(cells), 1), 10 * math.log10(255 ** 2 / mse), places=6)


if __name__ == "__main__":
    unittest.main()
