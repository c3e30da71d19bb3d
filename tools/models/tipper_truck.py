"""Tipper truck: body (chassis, cab), tipping bed pivoting on its rear hinge,
and the tyre every wheeled machine uses. The parked truck uses the same file."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import rkmodel as rk  # noqa: E402

YELLOW = (0.92, 0.62, 0.08)


def body(paint):
    n = rk.Node("Body", joint="fixed")
    dark = rk.STEEL_DARK()
    # Chassis rails, cross members and fuel tank.
    for x in (-0.55, 0.55):
        n.box((x, -0.05, 0), (0.22, 0.35, 6.0), dark, bevel=0.03)
    for z in (-2.6, -1.0, 0.8, 2.6):
        n.box((0, -0.05, z), (1.1, 0.2, 0.2), dark, bevel=0.0)
    n.cylinder((0.95, -0.15, 0.3), 0.28, 1.1, "z", rk.STEEL(), segments=12, bevel=0.04)
    # Mudguards over every wheel.
    for x in (-1.05, 1.05):
        for z in (2.2, -1.9):
            n.box((x, 0.1, z), (0.42, 0.06, 1.1), dark, bevel=0.02)
    # Cab: bevelled shell, roof, grille, windows set into the shell.
    n.box((0, 0.9, 2.15), (2.2, 1.3, 1.5), paint, bevel=0.12, segments=3)
    n.box((0, 1.6, 2.1), (2.0, 0.12, 1.3), paint, bevel=0.05)
    n.box((0, 0.55, 2.905), (1.6, 0.45, 0.04), dark, bevel=0.01)
    for i in range(5):
        n.box((0, 0.38 + i * 0.08, 2.93), (1.5, 0.025, 0.02), rk.CHROME(), bevel=0.0)
    n.box((0, 1.22, 2.905), (1.9, 0.58, 0.03), rk.GLASS(), bevel=0.02)
    for x in (-1.105, 1.105):
        n.box((x, 1.2, 2.15), (0.03, 0.55, 1.1), rk.GLASS(), bevel=0.01)
    n.box((0, 1.2, 1.395), (1.7, 0.5, 0.03), rk.GLASS(), bevel=0.01)
    # Headlamps, bumper, mirrors and steps.
    for x in (-0.8, 0.8):
        n.box((x, 0.45, 2.93), (0.28, 0.16, 0.04), rk.LAMP_WHITE(), bevel=0.02)
        n.box((x * 1.45, 1.25, 2.75), (0.06, 0.35, 0.2), dark, bevel=0.02)
        n.box((x * 1.3, -0.05, 2.55), (0.3, 0.05, 0.35), rk.STEEL(), bevel=0.0)
    n.box((0, -0.1, 3.02), (2.3, 0.3, 0.15), rk.STEEL(), bevel=0.05)
    n.box((0, 1.7, 1.9), (0.5, 0.08, 0.2), rk.LAMP_AMBER(), bevel=0.03)
    # Exhaust stack behind the cab.
    n.cylinder((-0.95, 1.3, 1.3), 0.07, 1.6, "y", rk.CHROME(), segments=8)
    return n


def bed(paint):
    # The pivot is the hinge at the back; the bed lies forward of it.
    n = rk.Node("Bed", pivot=(0, 0.3, -3.0), joint="hinge", axis="x")
    dark = rk.STEEL_DARK()
    n.box((0, 0.1, 2.0), (2.2, 0.2, 4.0), rk.STEEL(), bevel=0.03)
    for x in (-1.05, 1.05):
        n.box((x, 0.55, 2.0), (0.1, 0.7, 4.0), paint, bevel=0.03)
        for z in (0.6, 1.6, 2.6, 3.6):
            n.box((x * 1.04, 0.55, z), (0.04, 0.66, 0.09), paint, bevel=0.01)
        n.box((x, 0.93, 2.0), (0.16, 0.08, 4.0), paint, bevel=0.02)
    n.box((0, 0.6, 3.95), (2.2, 0.8, 0.1), paint, bevel=0.03)
    n.box((0, 1.05, 4.3), (2.2, 0.1, 0.8), paint, bevel=0.03)
    n.box((0, -0.05, 2.0), (0.5, 0.12, 3.8), dark, bevel=0.0)
    n.cylinder((0, -0.05, 0.05), 0.08, 2.0, "x", dark, segments=8)
    return n


def tyre():
    # In the frame of the primitive it replaces: a cylinder of diameter 1 and
    # height 1 along y, which each machine scales to its wheel size.
    n = rk.Node("Tyre", joint="wheel", axis="y")
    n.tyre((0, 0, 0), 0.5, 1.0, "y", rk.RUBBER(), rk.STEEL(), segments=18)
    return n


def main():
    paint = rk.paint(YELLOW)
    rk.export([body(paint), bed(paint), tyre()])


main()
