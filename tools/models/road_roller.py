"""Road roller: frame with seat and canopy on posts, the front drum in its
yoke and the rear drum (each turning about its own axle)."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import rkmodel as rk  # noqa: E402

YELLOW = (0.88, 0.72, 0.08)


def frame(paint):
    n = rk.Node("Frame", joint="fixed")
    dark = rk.STEEL_DARK()
    n.box((0, 0.2, -0.6), (1.9, 0.6, 3.0), paint, bevel=0.1, segments=2)
    n.box((0, 1.0, -0.8), (1.4, 0.9, 1.2), paint, bevel=0.12, segments=3)
    n.box((0, 1.55, -1.1), (0.6, 0.5, 0.12), dark, bevel=0.05)
    n.box((0, 2.3, -0.8), (1.8, 0.08, 1.6), dark, bevel=0.03)
    for x in (-0.8, 0.8):
        for z in (-1.5, -0.1):
            n.box((x, 1.7, z), (0.08, 1.2, 0.08), dark, bevel=0.0)
        # The front yoke round the drum.
        n.box((x * 1.35, 0.25, 1.35), (0.12, 0.5, 1.4), paint, bevel=0.04)
        n.box((x * 1.3, 0.25, -1.8), (0.1, 0.5, 1.2), paint, bevel=0.04)
    n.box((0, 0.45, 1.0), (2.2, 0.15, 0.5), paint, bevel=0.04)
    n.box((0, 2.38, -0.8), (0.2, 0.08, 0.2), rk.LAMP_AMBER(), bevel=0.03)
    n.cylinder((0.6, 0.9, -1.9), 0.06, 0.8, "y", rk.CHROME(), segments=8)
    n.cylinder((0, 1.35, -0.45), 0.18, 0.03, "z", dark, segments=12, rot=(-30, 0, 0))
    return n


def drum(name, radius, width):
    n = rk.Node(name, joint="wheel", axis="x")
    n.cylinder((0, 0, 0), radius, width, "x", rk.STEEL(), segments=24, bevel=0.03)
    for x in (-width / 2 - 0.01, width / 2 + 0.01):
        n.cylinder((x, 0, 0), radius * 0.35, 0.04, "x", rk.STEEL_DARK(), segments=12)
    return n


def main():
    paint = rk.paint(YELLOW)
    rk.export([frame(paint), drum("Drum", 0.7, 2.1), drum("RearDrum", 0.6, 2.0)])


main()
