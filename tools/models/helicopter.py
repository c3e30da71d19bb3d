"""Helicopter: fuselage with glass nose and side windows, tail boom and fin,
skids, and the main and tail rotors (each turning about its own mast)."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import rkmodel as rk  # noqa: E402

RED = (0.8, 0.12, 0.1)


def fuselage(paint):
    n = rk.Node("Fuselage", joint="fixed")
    dark = rk.STEEL_DARK()
    n.sphere((0, 0.5, 0.4), 1.0, paint, scale=(1.0, 0.9, 1.7))
    n.sphere((0, 0.45, 1.45), 0.85, rk.GLASS(), scale=(0.95, 0.85, 0.9))
    for x in (-0.93, 0.93):
        n.box((x, 0.75, 0.2), (0.04, 0.5, 0.9), rk.GLASS(), bevel=0.02)
    n.cylinder((0, 0.75, -3.3), 0.22, 4.4, "z", paint, segments=12, radius2=0.32)
    n.box((0, 1.3, -5.4), (0.1, 1.1, 0.7), paint, bevel=0.04, rot=(-15, 0, 0))
    n.box((0, 0.8, -5.0), (1.4, 0.06, 0.4), paint, bevel=0.02)
    n.cylinder((0, 1.35, 0), 0.15, 0.5, "y", dark, segments=10)
    n.box((0, 1.2, -0.4), (0.9, 0.35, 1.4), paint, bevel=0.12, segments=2)
    for x in (-0.9, 0.9):
        n.cylinder((x, -0.75, 0.3), 0.06, 3.4, "z", dark, segments=8)
        for z in (-0.5, 1.0):
            n.box((x * 0.75, -0.35, z), (0.06, 0.8, 0.06), dark, bevel=0.0, rot=(0, 0, 20 if x > 0 else -20))
    n.box((0, -0.35, 1.8), (0.15, 0.08, 0.08), rk.LAMP_WHITE(), bevel=0.02)
    n.box((0, 1.0, -5.6), (0.08, 0.08, 0.08), rk.LAMP_RED(), bevel=0.0)
    return n


def main_rotor():
    n = rk.Node("MainRotor", joint="spin", axis="y")
    dark = rk.STEEL_DARK()
    n.cylinder((0, -0.1, 0), 0.2, 0.3, "y", rk.STEEL(), segments=10)
    n.box((0, 0, 0), (0.3, 0.05, 9.0), dark, bevel=0.01)
    n.box((0, 0, 0), (9.0, 0.05, 0.3), dark, bevel=0.01)
    return n


def tail_rotor():
    n = rk.Node("TailRotor", joint="spin", axis="x")
    n.box((0, 0, 0), (0.05, 1.6, 0.2), rk.STEEL_DARK(), bevel=0.01)
    n.box((0, 0, 0), (0.05, 0.2, 1.6), rk.STEEL_DARK(), bevel=0.01)
    n.cylinder((0, 0, 0), 0.08, 0.12, "x", rk.STEEL(), segments=8)
    return n


def main():
    paint = rk.paint(RED)
    rk.export([fuselage(paint), main_rotor(), tail_rotor()])


main()
