"""Site props, each a node in the unit frame of the primitive it replaces
(a 1 x 1 x 1 box, a cylinder of diameter 1 and height 1, a sphere of
diameter 1), so the object's scale sizes the model as it sized the box."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import rkmodel as rk  # noqa: E402


def cone():
    n = rk.Node("Cone")
    orange = rk.paint((1.0, 0.4, 0.04), "PaintCone")
    white = rk.material("Reflective", (0.92, 0.92, 0.9), roughness=0.3)
    n.box((0, -0.47, 0), (0.95, 0.06, 0.95), rk.RUBBER(), bevel=0.02)
    n.cylinder((0, -0.05, 0), 0.36, 0.8, "y", orange, segments=12, radius2=0.08)
    n.cylinder((0, 0.02, 0), 0.235, 0.14, "y", white, segments=12, radius2=0.205)
    return n


def container():
    n = rk.Node("Container")
    paint = rk.paint((0.2, 0.45, 0.7), "PaintContainer")
    dark = rk.STEEL_DARK()
    n.box((0, 0, 0), (1.0, 1.0, 1.0), paint, bevel=0.015)
    # Corrugated sides and the door bars on the ends.
    for i in range(13):
        x = -0.46 + i * 0.0767
        for z in (-0.505, 0.505):
            n.box((x, 0, z), (0.035, 0.9, 0.012), paint, bevel=0.0)
    for z in (-0.3, -0.1, 0.1, 0.3):
        n.box((0.503, 0, z), (0.01, 0.92, 0.03), rk.STEEL(), bevel=0.0)
    for x in (-0.5, 0.5):
        for y in (-0.49, 0.49):
            n.box((x * 0.985, y, 0), (0.03, 0.03, 1.01), dark, bevel=0.0)
    return n


def hut():
    n = rk.Node("Hut")
    wall = rk.material("HutWall", (0.86, 0.86, 0.82), roughness=0.7)
    frame = rk.material("HutFrame", (0.25, 0.3, 0.45), metallic=0.3, roughness=0.5)
    n.box((0, 0, 0), (1.0, 1.0, 1.0), wall, bevel=0.01)
    for x in (-0.3, 0.0, 0.3):
        n.box((x, 0.12, -0.505), (0.16, 0.3, 0.012), rk.GLASS(), bevel=0.0)
        n.box((x, 0.12, -0.503), (0.19, 0.36, 0.006), frame, bevel=0.0)
    n.box((0.505, -0.12, 0.1), (0.012, 0.74, 0.22), frame, bevel=0.0)
    n.box((0.505, 0.32, 0.1), (0.02, 0.04, 0.05), rk.LAMP_WHITE(), bevel=0.0)
    for y in (-0.49, 0.49):
        n.box((0, y, 0), (1.01, 0.03, 1.01), frame, bevel=0.0)
    return n


def shed():
    n = rk.Node("Shed")
    wall = rk.material("ShedWall", (0.55, 0.56, 0.52), metallic=0.5, roughness=0.5)
    n.box((0, -0.05, 0), (1.0, 0.9, 1.0), wall, bevel=0.01)
    n.box((0, 0.45, 0), (1.04, 0.1, 1.06), rk.STEEL_DARK(), bevel=0.01)
    n.box((0, -0.15, -0.505), (0.5, 0.7, 0.012), rk.STEEL(), bevel=0.0)
    for i in range(11):
        n.box((-0.25 + i * 0.05, -0.15, -0.51), (0.01, 0.7, 0.006), rk.STEEL_DARK(), bevel=0.0)
    return n


def silo():
    n = rk.Node("Silo")
    steel = rk.material("SiloSteel", (0.72, 0.72, 0.74), metallic=0.7, roughness=0.35)
    n.cylinder((0, 0.05, 0), 0.5, 0.8, "y", steel, segments=20)
    n.cylinder((0, 0.5, 0), 0.5, 0.1, "y", steel, segments=20, radius2=0.1)
    n.cylinder((0, -0.4, 0), 0.2, 0.2, "y", rk.STEEL_DARK(), segments=12, radius2=0.05)
    for i in range(4):
        n.cylinder((0, -0.25 + i * 0.2, 0), 0.505, 0.012, "y", rk.STEEL_DARK(), segments=20)
    return n


def rock_pile():
    n = rk.Node("RockPile")
    stone = rk.material("Stone", (0.5, 0.44, 0.37), roughness=0.95)
    n.rock((0, 0, 0), (1.0, 1.0, 1.0), stone, seed=3)
    for k, (x, z) in enumerate([(0.35, 0.2), (-0.3, 0.3), (0.1, -0.38), (-0.35, -0.25)]):
        n.rock((x, -0.32, z), (0.35, 0.3, 0.35), stone, seed=10 + k)
    return n


def rock():
    n = rk.Node("Rock")
    n.rock((0, 0, 0), (1.0, 1.0, 1.0), rk.material("Stone", (0.5, 0.44, 0.37), roughness=0.95), seed=5)
    return n


def crate():
    n = rk.Node("Crate")
    wood = rk.material("Wood", (0.55, 0.36, 0.17), roughness=0.8)
    dark = rk.material("WoodDark", (0.38, 0.24, 0.11), roughness=0.85)
    n.box((0, 0, 0), (0.96, 0.96, 0.96), wood, bevel=0.01)
    for a in (-0.49, 0.49):
        for b in (-0.45, 0.45):
            n.box((a, b, 0), (0.04, 0.1, 1.0), dark, bevel=0.0)
            n.box((b, a, 0), (0.1, 0.04, 1.0), dark, bevel=0.0)
            n.box((a, 0, b), (0.04, 1.0, 0.1), dark, bevel=0.0)
    return n


def beam():
    n = rk.Node("Beam")
    paint = rk.paint((0.7, 0.2, 0.15), "PaintBeam")
    n.box((0, 0.45, 0), (1.0, 0.1, 1.0), paint, bevel=0.01)
    n.box((0, -0.45, 0), (1.0, 0.1, 1.0), paint, bevel=0.01)
    n.box((0, 0, 0), (0.24, 0.8, 1.0), paint, bevel=0.0)
    return n


def hopper():
    n = rk.Node("Hopper")
    steel = rk.material("HopperSteel", (0.4, 0.42, 0.45), metallic=0.6, roughness=0.5)
    for x in (-0.49, 0.49):
        n.box((x, 0, 0), (0.02, 1.0, 1.0), steel, bevel=0.0)
    for z in (-0.49, 0.49):
        n.box((0, 0, z), (1.0, 1.0, 0.02), steel, bevel=0.0)
    n.box((0, -0.45, 0), (1.0, 0.1, 1.0), steel, bevel=0.0)
    n.box((0, 0.5, 0), (1.04, 0.06, 1.04), rk.paint((0.9, 0.7, 0.1), "PaintHopper"), bevel=0.01)
    return n


def pad():
    n = rk.Node("Pad")
    conc = rk.material("Concrete", (0.58, 0.56, 0.52), roughness=0.9)
    n.box((0, 0, 0), (1.0, 1.0, 1.0), conc, bevel=0.0)
    stripe = rk.material("Stripe", (0.95, 0.75, 0.1), roughness=0.6)
    for s in (-0.47, 0.47):
        n.box((s, 0.51, 0), (0.03, 0.02, 0.97), stripe, bevel=0.0)
        n.box((0, 0.51, s), (0.97, 0.02, 0.03), stripe, bevel=0.0)
    return n


def tree():
    """A broadleaf tree one unit tall with its base at the origin: the object's scale is its height."""
    n = rk.Node("Tree")
    bark = rk.material("Bark", (0.36, 0.27, 0.19), roughness=0.95)
    leaves = rk.material("Leaves", (0.27, 0.42, 0.2), roughness=0.85)
    n.cylinder((0, 0.22, 0), 0.04, 0.44, "y", bark, segments=7, radius2=0.026)
    n.sphere((0, 0.6, 0), 0.24, leaves, subdivisions=1, scale=(1.0, 1.25, 1.0))
    n.sphere((0.1, 0.76, -0.05), 0.17, leaves, subdivisions=1)
    n.sphere((-0.1, 0.7, 0.08), 0.16, leaves, subdivisions=1)
    return n


def pine():
    """A conifer one unit tall with its base at the origin: three stacked cones on a short trunk."""
    n = rk.Node("Pine")
    bark = rk.material("Bark", (0.36, 0.27, 0.19), roughness=0.95)
    needles = rk.material("Needles", (0.17, 0.32, 0.2), roughness=0.85)
    n.cylinder((0, 0.1, 0), 0.035, 0.2, "y", bark, segments=7)
    for y, r, h in ((0.34, 0.24, 0.34), (0.56, 0.18, 0.3), (0.78, 0.12, 0.26)):
        n.cylinder((0, y, 0), r, h, "y", needles, segments=9, radius2=0.0)
    return n


def main():
    rk.export([cone(), container(), hut(), shed(), silo(), rock_pile(), rock(), crate(), beam(), hopper(), pad(),
               tree(), pine()])


main()
