"""Drill rig: carrier with cab, engine house and mast base; the drilling
mast pinned at its foot; the drill bit idle and hot."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import rkmodel as rk  # noqa: E402

BLUE = (0.16, 0.42, 0.7)


def carrier(paint):
    n = rk.Node("Carrier", joint="fixed")
    dark = rk.STEEL_DARK()
    n.box((0, 0, 0), (2.2, 0.6, 5.2), dark, bevel=0.06)
    n.box((-0.45, 1.0, 0.9), (1.3, 1.4, 1.4), paint, bevel=0.12, segments=3)
    n.box((-0.45, 1.2, 1.605), (1.1, 0.6, 0.03), rk.GLASS(), bevel=0.02)
    n.box((-1.105, 1.2, 0.9), (0.03, 0.6, 1.1), rk.GLASS(), bevel=0.01)
    n.box((0.3, 0.7, -1.5), (1.6, 0.9, 1.8), paint, bevel=0.1, segments=2)
    for z in (-2.1, -1.8, -1.5, -1.2, -0.9):
        n.box((1.11, 0.75, z), (0.02, 0.6, 0.08), dark, bevel=0.0)
    n.cylinder((0.7, 1.5, -1.9), 0.07, 0.7, "y", rk.CHROME(), segments=8)
    n.box((0, 1.3, 2.5), (0.8, 2.0, 0.6), dark, bevel=0.05)
    for x in (-0.8, 0.8):
        n.box((x, 0.35, 2.62), (0.26, 0.14, 0.04), rk.LAMP_WHITE(), bevel=0.02)
        for z in (1.8, -1.8):
            n.box((x * 1.31, 0.1, z), (0.42, 0.06, 1.1), dark, bevel=0.02)
    n.box((-0.45, 1.75, 0.6), (0.4, 0.08, 0.2), rk.LAMP_AMBER(), bevel=0.03)
    return n


def mast(paint):
    n = rk.Node("DrillArm", joint="pitch", axis="x")
    dark = rk.STEEL_DARK()
    n.box((0, 0, 1.5), (0.35, 0.35, 3.0), paint, bevel=0.04)
    for x in (-0.2, 0.2):
        n.box((x, 0.12, 1.5), (0.05, 0.05, 3.0), rk.CHROME(), bevel=0.0)
    n.box((0, 0, 0.1), (0.5, 0.5, 0.3), dark, bevel=0.04)
    n.box((0, 0, 2.9), (0.45, 0.45, 0.25), dark, bevel=0.04)
    n.ram((0, -0.3, 0.2), (0, -0.2, 1.6), 0.07, paint, rk.CHROME())
    return n


def bit(name, mat):
    n = rk.Node(name, joint="spin", axis="z")
    n.cylinder((0, 0, 0.0), 0.15, 0.9, "z", mat, segments=10)
    for i in range(3):
        n.cylinder((0, 0, -0.3 + i * 0.3), 0.18, 0.05, "z", mat, segments=10)
    n.cylinder((0, 0, 0.5), 0.15, 0.15, "z", mat, segments=10, radius2=0.02)
    return n


def main():
    paint = rk.paint(BLUE)
    hot = rk.material("BitHot", (0.95, 0.35, 0.1), emissive=True)
    rk.export([carrier(paint), mast(paint), bit("Bit", rk.STEEL()), bit("BitHot", hot)])


main()
