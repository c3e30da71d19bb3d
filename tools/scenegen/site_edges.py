"""The site's edges, closed as a construction site is: a fence of solid
panels all round, a little inside the terrain's edge; invisible walls on the
terrain's edge behind it; and a ceiling the helicopter cannot climb through.

The fence panels follow the ground: each reaches from below the lowest
ground under it to FENCE_HEIGHT above the highest, and neighbouring panels
overlap a little. What holds the machines is one solid box per side along
the fence line, from below the lowest ground of that side to FENCE_HEIGHT
above its highest: four static colliders cost the physics far less than one
per panel (196 made the autopilot's levels run at a third of their speed),
and fewer, longer panels cost less again: every object of the play scene
costs a little of its speed.
"""

from core import C, O, mesh
from terrain import ORIGIN, SIZE, height_at

FENCE_OUT = 195.0        # metres from the site's centre
PANEL = 2 * FENCE_OUT / 15  # panel length (26 m): each panel object costs play speed
FENCE_HEIGHT = 2.6       # above the highest ground under a panel
FENCE_THICK = 0.4
WALL_HEIGHT = 300.0
CEILING = 250.0


def _ground_span(cx, cz, along_x, length):
    """Lowest and highest ground along a stretch of the fence line."""
    half = length / 2
    steps = max(4, int(length / 2))
    offsets = [-half + length * k / steps for k in range(steps + 1)]
    pts = [(cx + d, cz) if along_x else (cx, cz + d) for d in offsets]
    heights = [height_at(x, z) for x, z in pts]
    return min(heights), max(heights)


def _box_along(along_x, length, height):
    return (length, height, FENCE_THICK) if along_x else (FENCE_THICK, height, length)


def fence():
    panels, lines = [], []
    n = int(round(2 * FENCE_OUT / PANEL))
    for side, fixed, along_x in (("N", FENCE_OUT, True), ("S", -FENCE_OUT, True),
                                 ("E", FENCE_OUT, False), ("W", -FENCE_OUT, False)):
        for i in range(n):
            t = -FENCE_OUT + PANEL * (i + 0.5)
            cx, cz = (t, fixed) if along_x else (fixed, t)
            g0, g1 = _ground_span(cx, cz, along_x, PANEL)
            low, high = g0 - 1.5, g1 + FENCE_HEIGHT
            panels.append(mesh("%s%02d" % (side, i + 1), (cx, (low + high) / 2, cz),
                               _box_along(along_x, PANEL + 0.2, high - low), [0.95, 0.55, 0.1], texture="stripes"))
        cx, cz = (0.0, fixed) if along_x else (fixed, 0.0)
        g0, g1 = _ground_span(cx, cz, along_x, 2 * FENCE_OUT)
        low, high = g0 - 1.5, g1 + FENCE_HEIGHT
        lines.append(O("%sLine" % side, pos=(cx, (low + high) / 2, cz), tag="barrier",
                       comps=[C("BoxCollider", size=list(_box_along(along_x, 2 * FENCE_OUT + 1, high - low)))]))
    return O("Fence", kids=panels + lines)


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
