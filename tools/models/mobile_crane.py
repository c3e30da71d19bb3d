"""Mobile crane: carrier with cab and outriggers, the slewing superstructure
with its lattice jib and counterweight, the trolley, the hoist cable (drawn
one metre per unit of its object's scale) and the magnet."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import rkmodel as rk  # noqa: E402

ORANGE = (0.9, 0.42, 0.06)


def lattice(n, start, length, size, mat, bay=1.0):
    """A square lattice along z from `start` (centre of its near end)."""
    x0, y0, z0 = start
    h = size / 2
    for dx in (-h, h):
        for dy in (-h, h):
            n.box((x0 + dx, y0 + dy, z0 + length / 2), (0.08, 0.08, length), mat, bevel=0.0)
    bays = max(1, int(length / bay))
    step = length / bays
    for i in range(bays):
        z = z0 + (i + 0.5) * step
        for dx in (-h, h):
            n.box((x0 + dx, y0, z), (0.05, 0.05, step * 1.41), mat, bevel=0.0, rot=(45 if i % 2 else -45, 0, 0))
        for dy in (-h, h):
            n.box((x0, y0 + dy, z), (step * 1.41, 0.05, 0.05), mat, bevel=0.0, rot=(0, 45 if i % 2 else -45, 0))


def carrier(paint):
    n = rk.Node("Carrier", joint="fixed")
    dark = rk.STEEL_DARK()
    n.box((0, 0, 0), (2.4, 0.7, 7.0), dark, bevel=0.08)
    n.box((0, 0.4, -1.0), (2.4, 0.1, 4.8), paint, bevel=0.03)
    n.box((0, 1.0, 2.65), (2.4, 1.4, 1.6), paint, bevel=0.14, segments=3)
    n.box((0, 1.3, 3.455), (2.0, 0.6, 0.03), rk.GLASS(), bevel=0.02)
    for x in (-1.205, 1.205):
        n.box((x, 1.3, 2.7), (0.03, 0.55, 1.1), rk.GLASS(), bevel=0.01)
    for x in (-0.85, 0.85):
        n.box((x, 0.55, 3.46), (0.3, 0.16, 0.04), rk.LAMP_WHITE(), bevel=0.02)
    n.box((0, 1.75, 2.4), (0.5, 0.08, 0.2), rk.LAMP_AMBER(), bevel=0.03)
    n.box((0, -0.05, 3.5), (2.5, 0.3, 0.15), rk.STEEL(), bevel=0.05)
    for z in (1.2, -2.8):
        n.box((0, -0.2, z), (3.6, 0.25, 0.35), rk.STEEL(), bevel=0.04)
        for x in (-1.75, 1.75):
            n.cylinder((x, -0.45, z), 0.08, 0.4, "y", rk.CHROME(), segments=8)
            n.cylinder((x, -0.68, z), 0.28, 0.06, "y", dark, segments=12)
    for x in (-1.1, 1.1):
        for z in (2.4, -2.4):
            n.box((x, 0.1, z), (0.45, 0.06, 1.2), dark, bevel=0.02)
    return n


def superstructure(paint):
    n = rk.Node("Arm", pivot=(0, 0.35, -1.5), joint="yaw", axis="y")
    dark = rk.STEEL_DARK()
    n.cylinder((0, 0.3, 0), 1.0, 0.6, "y", dark, segments=20, bevel=0.04)
    n.box((0, 3.4, 0), (0.7, 6.2, 0.7), paint, bevel=0.05)
    lattice(n, (0, 6.85, -0.35), 9.95, 0.6, paint)
    lattice(n, (0, 6.85, -3.8), 3.0, 0.6, paint)
    n.box((0, 6.4, -3.4), (1.4, 1.0, 0.9), dark, bevel=0.08, segments=2)
    n.box((0, 7.4, 0), (0.3, 0.6, 0.3), dark, bevel=0.03)
    n.box((0, 7.9, 9.5), (0.1, 0.1, 0.1), rk.LAMP_RED(), bevel=0.0)
    return n


def trolley():
    n = rk.Node("Trolley", joint="slide", axis="z")
    n.box((0, 0.05, 0), (0.8, 0.35, 0.8), rk.STEEL_DARK(), bevel=0.04)
    for x in (-0.3, 0.3):
        n.cylinder((x, 0.25, 0), 0.12, 0.08, "x", rk.STEEL(), segments=10)
    return n


def cable():
    n = rk.Node("Cable", joint="stretch", axis="y")
    n.cylinder((0, -1.5, 0), 0.025, 3.0, "y", rk.STEEL_DARK(), segments=6)
    return n


def magnet():
    n = rk.Node("Magnet", joint="hang")
    n.cylinder((0, -0.25, 0), 0.6, 0.3, "y", rk.STEEL_DARK(), segments=20, bevel=0.04)
    n.cylinder((0, -0.42, 0), 0.5, 0.04, "y", rk.STEEL(), segments=20)
    n.box((0, 0.0, 0), (0.3, 0.2, 0.15), rk.paint(ORANGE), bevel=0.03)
    for x in (-0.3, 0.3):
        n.box((x, -0.05, 0), (0.05, 0.15, 0.05), rk.CHROME(), bevel=0.0, rot=(0, 0, 30 if x > 0 else -30))
    return n


def main():
    paint = rk.paint(ORANGE)
    rk.export([carrier(paint), superstructure(paint), trolley(), cable(), magnet()])


main()
