"""The construction site's heightfield: hills, with flat pads and roads cut in.

Pads and roads are flat at GROUND (y 10); the mountain ramp climbs from y 10 to
y 26. Heights are sampled on the Terrain's grid and written as explicit
samples, so what the scene places on a pad sits exactly on the collision
surface.
"""

import json
import math

GROUND = 10.0
ORIGIN = (-200.0, 0.0, -200.0)
SIZE = (400.0, 40.0, 400.0)
RES = 129

# Pads: (x, z, radius, height).
PADS = [
    ("Depot", 0, 0, 32, GROUND),
    ("Helipad", -45, 0, 14, GROUND),
    ("Quarry", -100, 80, 26, GROUND),
    ("DumpPoint", 100, 80, 22, GROUND),
    ("GravelPit", -100, -80, 22, GROUND),
    ("PourPit", 100, -80, 20, GROUND),
    ("CraneYard", 110, 0, 26, GROUND),
    ("DrillField", 0, 140, 24, GROUND),
    ("LandingPad", -45, 180, 14, GROUND),
    ("Summit", 150, 160, 22, 26.0),
]

# Roads: (name, (x0, z0, h0), (x1, z1, h1), half width).
ROADS = [
    ("MainRoad", (0, -80, GROUND), (0, 140, GROUND), 7),
    ("NorthRoad", (-100, 80, GROUND), (100, 80, GROUND), 7),
    ("SouthRoad", (-100, -80, GROUND), (100, -80, GROUND), 7),
    ("EastRoad", (0, 0, GROUND), (150, 0, GROUND), 7),
    ("MountainFoot", (150, 0, GROUND), (150, 15, GROUND), 7),
    ("MountainRamp", (150, 15, GROUND), (150, 135, 26.0), 7),
    ("SummitRoad", (150, 135, 26.0), (150, 160, 26.0), 7),
    ("WestRoad", (-25, -30, GROUND), (-115, -30, GROUND), 7),
    ("FlightLine", (-45, 0, GROUND), (-45, 180, GROUND), 16),
]

BLEND = 12.0

# The verge beside every road and round every pad: however high the hill
# behind it, the ground past the edge stays level for VERGE_FLAT metres,
# then rises by VERGE_RISE a metre for VERGE_GENTLE metres, and after that
# no steeper than BANK_RISE. A truck that runs wide onto the grass can steer back from it.
# The blend alone starts at the edge and makes a 25-50 degree bank within a
# few metres (60 degrees at some pads' rims), which leans a truck over and
# carries it up the hill.
VERGE_FLAT = 4.0
VERGE_GENTLE = 10.0
VERGE_RISE = 0.12
BANK_RISE = 0.7


def verge_cap(d):
    """The highest the ground may be, d metres past a road's edge."""
    d -= VERGE_FLAT
    if d <= 0:
        return 0.0
    if d <= VERGE_GENTLE:
        return VERGE_RISE * d
    return VERGE_RISE * VERGE_GENTLE + BANK_RISE * (d - VERGE_GENTLE)


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def hills(x, z):
    n = (0.5 * math.sin(x * 0.031 + 1.3) * math.cos(z * 0.027 + 0.4)
         + 0.3 * math.sin(x * 0.067 + z * 0.041 + 2.1)
         + 0.2 * math.cos(x * 0.11 - z * 0.093))
    h = 19.0 + 9.0 * n
    # The mountain to the north-east.
    d2 = (x - 165) ** 2 + (z - 140) ** 2
    h += 16.0 * math.exp(-d2 / (2 * 45.0 ** 2))
    # A rim at the edge of the map.
    edge = max(abs(x), abs(z))
    h += max(0.0, (edge - 170.0) / 30.0) * 14.0
    return max(h, 12.0)


def _segment(px, pz, a, b):
    ax, az, ah = a
    bx, bz, bh = b
    dx, dz = bx - ax, bz - az
    L2 = dx * dx + dz * dz
    t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / L2))
    cx, cz = ax + t * dx, az + t * dz
    return math.hypot(px - cx, pz - cz), ah + t * (bh - ah)


def height(x, z):
    h = hills(x, z)
    feats = []
    for _, px, pz, r, ph in PADS:
        feats.append((math.hypot(x - px, z - pz) - r, ph))
    for _, a, b, w in ROADS:
        d, fh = _segment(x, z, a, b)
        feats.append((d - w, fh))
    # Flatten towards every feature, the farthest first, so the nearest wins.
    for d, fh in sorted(feats, key=lambda f: -f[0]):
        if d >= BLEND:
            continue
        t = smooth(d / BLEND) if d > 0 else 0.0
        h = fh + (h - fh) * t
    # Each road and pad caps the ground beside it; where they meet at
    # different levels (the mountain ramp's foot), a feature's own surface
    # and level verge stay as they are and fall away no steeper than a bank.
    cap, floor = math.inf, -math.inf
    for past, fh in _edges(x, z):
        cap = min(cap, fh + verge_cap(past))
        floor = max(floor, fh - BANK_RISE * max(0.0, past - VERGE_FLAT))
    return min(h, max(cap, floor))


def _edges(x, z):
    """(metres past the edge, level) of every pad and road at (x, z)."""
    for _, px, pz, r, ph in PADS:
        yield math.hypot(x - px, z - pz) - r, ph
    for _, a, b, w in ROADS:
        d, fh = _segment(x, z, a, b)
        yield d - w, fh


def samples():
    out = []
    for j in range(RES):
        z = ORIGIN[2] + SIZE[2] * j / (RES - 1)
        for i in range(RES):
            x = ORIGIN[0] + SIZE[0] * i / (RES - 1)
            out.append(round(min(max(height(x, z) / SIZE[1], 0.0), 1.0), 5))
    return out


# The samples' file beside the play scene (its Terrain names it), one grid
# row of RES values a line, south to north.
HEIGHTS_FILE = "terrain/site.heights"


def heights_text():
    s = samples()
    return "".join(" ".join(json.dumps(v) for v in s[j * RES:(j + 1) * RES]) + "\n" for j in range(RES))


_cache = None


def height_at(x, z):
    """The collision surface's height, as the engine's Terrain computes it."""
    global _cache
    if _cache is None:
        _cache = samples()
    s = _cache
    dx = SIZE[0] / (RES - 1)
    dz = SIZE[2] / (RES - 1)
    u = min(max((x - ORIGIN[0]) / dx, 0.0), RES - 1.0)
    v = min(max((z - ORIGIN[2]) / dz, 0.0), RES - 1.0)
    i = min(int(u), RES - 2)
    j = min(int(v), RES - 2)
    fu, fv = u - i, v - j

    def at(a, b):
        return s[b * RES + a]

    h00, h10, h01, h11 = at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)
    if fu + fv <= 1.0:
        h = h00 + fu * (h10 - h00) + fv * (h01 - h00)
    else:
        h = h11 + (1 - fu) * (h01 - h11) + (1 - fv) * (h10 - h11)
    return ORIGIN[1] + h * SIZE[1]
