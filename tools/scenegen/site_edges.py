"""The site's edges, closed as a construction site is: a fence of solid
panels all round, a little inside the terrain's edge; invisible walls on the
terrain's edge behind it; and a ceiling the helicopter cannot climb through.

The fence panels follow the ground: each reaches from below the lowest
ground under it to FENCE_HEIGHT above the highest, so no machine drives
under one, and neighbouring panels overlap a little so none slips between.
"""

from core import C, O, mesh
from terrain import ORIGIN, SIZE, height_at

FENCE_OUT = 195.0        # metres from the site's centre
PANEL = 8.0              # panel length
FENCE_HEIGHT = 2.6       # above the highest ground under a panel
FENCE_THICK = 0.4
WALL_HEIGHT = 300.0
CEILING = 250.0


def _panel(name, cx, cz, along_x):
    half = PANEL / 2
    xs = [cx + d for d in (-half, -half / 2, 0, half / 2, half)] if along_x else [cx] * 5
    zs = [cz] * 5 if along_x else [cz + d for d in (-half, -half / 2, 0, half / 2, half)]
    heights = [height_at(x, z) for x, z in zip(xs, zs)]
    low, high = min(heights) - 1.5, max(heights) + FENCE_HEIGHT
    scale = (PANEL + 0.2, high - low, FENCE_THICK) if along_x else (FENCE_THICK, high - low, PANEL + 0.2)
    return mesh(name, (cx, (low + high) / 2, cz), scale, [0.95, 0.55, 0.1], collider="box", texture="stripes",
                tag="barrier")


def fence():
    panels = []
    n = int(round(2 * FENCE_OUT / PANEL))
    for side, fixed, along_x in (("N", FENCE_OUT, True), ("S", -FENCE_OUT, True),
                                 ("E", FENCE_OUT, False), ("W", -FENCE_OUT, False)):
        for i in range(n):
            t = -FENCE_OUT + PANEL * (i + 0.5)
            cx, cz = (t, fixed) if along_x else (fixed, t)
            panels.append(_panel("%s%02d" % (side, i + 1), cx, cz, along_x))
    return O("Fence", kids=panels)


def walls():
    x0, y0, z0 = ORIGIN
    sx, _, sz = SIZE
    cx, cz = x0 + sx / 2, z0 + sz / 2

    def wall(name, pos, size):
        return O(name, pos=pos, comps=[C("BoxCollider", size=list(size))])
    h = WALL_HEIGHT
    return O("Walls", kids=[
        wall("North", (cx, y0 + h / 2, z0 + sz + 0.5), (sx + 2, h, 1)),
        wall("South", (cx, y0 + h / 2, z0 - 0.5), (sx + 2, h, 1)),
        wall("East", (x0 + sx + 0.5, y0 + h / 2, cz), (1, h, sz + 2)),
        wall("West", (x0 - 0.5, y0 + h / 2, cz), (1, h, sz + 2)),
        wall("Ceiling", (cx, CEILING + 0.5, cz), (sx + 2, 1, sz + 2)),
    ])


def edges():
    return O("Edges", kids=[fence(), walls()])
