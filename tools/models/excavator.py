"""Tracked excavator: undercarriage with tracks, an upper body turning on its
slewing ring, the boom pinned at its foot, and the bucket with teeth pinned
at the boom's tip. The boom's ram travels with the boom."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import rkmodel as rk  # noqa: E402

YELLOW = (0.92, 0.62, 0.08)


def base():
    n = rk.Node("Base", joint="fixed")
    dark = rk.STEEL_DARK()
    n.box((0, 0, 0), (2.2, 0.5, 3.0), dark, bevel=0.06)
    n.cylinder((0, 0.3, 0), 0.8, 0.15, "y", rk.STEEL(), segments=16)
    for x in (-1.25, 1.25):
        n.track(x, -0.15, 3.8, 0.8, 0.7, rk.STEEL_DARK(), rk.material("TrackFrame", (0.25, 0.22, 0.12), 0.3, 0.6))
    return n


def upper(paint):
    n = rk.Node("Upper", pivot=(0, 0.6, 0), joint="yaw", axis="y")
    dark = rk.STEEL_DARK()
    n.cylinder((0, 0.1, 0), 1.2, 0.2, "y", dark, segments=20)
    n.box((0.35, 0.6, -0.5), (1.6, 0.9, 2.4), paint, bevel=0.1, segments=3)
    for z in (-1.2, -0.8, -0.4):
        n.box((1.16, 0.65, z), (0.02, 0.5, 0.06), dark, bevel=0.0)
    n.box((0, 0.5, -1.6), (2.2, 0.8, 0.5), dark, bevel=0.12, segments=3)
    # Cab with its glass set into the frame.
    n.box((-0.6, 0.9, 0.3), (0.9, 1.5, 1.0), paint, bevel=0.08, segments=2)
    n.box((-0.6, 1.15, 0.805), (0.75, 0.85, 0.03), rk.GLASS(), bevel=0.01)
    n.box((-1.055, 1.15, 0.3), (0.03, 0.85, 0.8), rk.GLASS(), bevel=0.01)
    n.box((-0.145, 1.15, 0.35), (0.03, 0.85, 0.6), rk.GLASS(), bevel=0.01)
    n.box((-0.6, 1.67, 0.3), (0.95, 0.06, 1.05), dark, bevel=0.02)
    n.box((-0.3, 1.7, 0.75), (0.14, 0.08, 0.08), rk.LAMP_WHITE(), bevel=0.02)
    n.box((0.3, 1.1, 0.5), (0.14, 0.14, 0.08), rk.LAMP_AMBER(), bevel=0.02)
    n.cylinder((0.8, 1.25, -1.1), 0.06, 0.5, "y", rk.CHROME(), segments=8)
    # Boom foot bracket.
    for x in (-0.25, 0.25):
        n.box((x, 1.0, 0.6), (0.1, 0.6, 0.6), dark, bevel=0.03)
    return n


def boom(paint):
    n = rk.Node("Boom", pivot=(0, 1.0, 0.6), joint="pitch", axis="x")
    dark = rk.STEEL_DARK()
    n.cylinder((0, 0, 0), 0.16, 0.62, "x", dark, segments=10)
    # A bent boom: a rising heel, a knee, and the arm to the tip pin.
    n.box((0, 0.25, 1.3), (0.4, 0.5, 2.7), paint, bevel=0.06, rot=(-8, 0, 0))
    n.box((0, 0.2, 3.8), (0.36, 0.45, 2.5), paint, bevel=0.06, rot=(6, 0, 0))
    n.cylinder((0, 0, 5.0), 0.12, 0.5, "x", dark, segments=10)
    n.ram((0, -0.5, 0.3), (0, -0.15, 2.6), 0.1, paint, rk.CHROME())
    n.ram((0, 0.55, 2.8), (0, 0.3, 4.8), 0.08, paint, rk.CHROME())
    return n


def bucket():
    n = rk.Node("Bucket", pivot=(0, 0, 5.0), joint="pitch", axis="x")
    dark = rk.STEEL_DARK()
    n.box((0, -0.3, 0.15), (1.0, 0.6, 0.7), dark, bevel=0.08, segments=3)
    for x in (-0.51, 0.51):
        n.box((x, -0.3, 0.15), (0.04, 0.62, 0.72), rk.STEEL(), bevel=0.02)
    for i in range(5):
        n.box((-0.4 + i * 0.2, -0.63, 0.5), (0.09, 0.07, 0.22), rk.STEEL(), bevel=0.02)
    n.cylinder((0, 0, 0), 0.1, 0.7, "x", rk.STEEL(), segments=8)
    return n


def main():
    paint = rk.paint(YELLOW)
    b = base()
    rk.export([b, upper(paint), boom(paint), bucket()])


main()
