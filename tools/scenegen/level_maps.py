"""Small top-down maps of the ten levels for the level tiles, drawn from each
level's own content: the site's hills, pads and roads around where the level
plays, the machines where they start and the route through its targets.

Written as PNG sprites (assets/sprites/level_map_NN.png) in pure Python, so
two runs write the same bytes; the UI names them as sprites."""

import math
import struct
import zlib

import terrain

W, H = 268, 184          # pixels: the tiles draw them at half size, sharp on large screens
MIN_SPAN = 150.0         # metres across at the least, so a short drive still shows its surroundings
MARGIN = 28.0            # metres of site around the level's points

# The components that mark where a level sends the player.
TARGETS = ("destination_reached", "cargodisabler", "Bajri_Dropper", "addrocks")


def sprite(n):
    return "level_map_%02d" % n


def path(n):
    return "assets/sprites/%s.png" % sprite(n)


# ---- The level's points -----------------------------------------------------------

def _walk(o, offset, found):
    p = o.get("position", [0, 0, 0])
    here = (offset[0] + p[0], offset[1] + p[1], offset[2] + p[2])
    types = [c.get("type") for c in o.get("components", [])]
    if "prefab" in o and o["prefab"].startswith("machines/"):
        found["machines"].append((here, o.get("active", True) is not False))
    elif any(t in TARGETS for t in types):
        found["targets"].append(here)
    for k in o.get("children", []):
        _walk(k, here, found)


def points(tree):
    """(machines [(x, y, z), active], targets [(x, y, z)]) of a level prefab, in world metres (the level's
    groups sit at the origin; targets in the order the stages reach them)."""
    found = {"machines": [], "targets": []}
    _walk(tree, (0, 0, 0), found)
    return found["machines"], found["targets"]


# ---- Drawing ----------------------------------------------------------------------

GRASS = (96, 122, 70)
HILL = (128, 134, 86)
HIGH = (150, 142, 110)
PAD = (178, 164, 132)
ROAD = (82, 84, 90)
ROUTE = (255, 206, 46)
EDGE = (30, 30, 34)


def _frame(machines, targets):
    xs = [p[0] for p, _ in machines] + [p[0] for p in targets]
    zs = [p[2] for p, _ in machines] + [p[2] for p in targets]
    x0, x1, z0, z1 = min(xs) - MARGIN, max(xs) + MARGIN, min(zs) - MARGIN, max(zs) + MARGIN
    # The picture's aspect, at least MIN_SPAN across, centred on the points.
    span_x = max(x1 - x0, (z1 - z0) * W / H, MIN_SPAN)
    span_z = span_x * H / W
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    return cx - span_x / 2, cz - span_z / 2, span_x / W


def _seg_dist(px, pz, ax, az, bx, bz):
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / (dx * dx + dz * dz or 1.0)))
    return math.hypot(px - ax - dx * t, pz - az - dz * t)


def _ground(x, z):
    for _, px, pz, r, _ in terrain.PADS:
        if math.hypot(x - px, z - pz) < r * 0.75:
            return PAD
    for name, a, b, w in terrain.ROADS:
        if name != "FlightLine" and _seg_dist(x, z, a[0], a[1], b[0], b[1]) < w * 0.8:
            return ROAD
    h = terrain.height(x, z)
    # Light from the north-west: a slope facing it is lighter, in three steps.
    slope = terrain.height(x - 2, z + 2) - h
    base = GRASS if h < terrain.GROUND + 3 else HILL if h < terrain.GROUND + 12 else HIGH
    k = 1.12 if slope < -0.6 else 0.86 if slope > 0.6 else 1.0
    return tuple(min(255, int(c * k)) for c in base)


def _disc(img, cx, cy, r, color):
    for y in range(max(0, int(cy - r - 1)), min(H, int(cy + r + 2))):
        for x in range(max(0, int(cx - r - 1)), min(W, int(cx + r + 2))):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                img[y][x] = color


def _line(img, a, b, half, color):
    steps = int(max(abs(b[0] - a[0]), abs(b[1] - a[1])) / max(half * 0.5, 0.5)) + 1
    for i in range(steps + 1):
        t = i / steps
        _disc(img, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, half, color)


def draw(tree):
    """Rows of (r, g, b), top row first: north (+z) up, east (+x) right."""
    machines, targets = points(tree)
    x0, z0, m = _frame(machines, targets)

    def px(p):
        return (p[0] - x0) / m, H - (p[2] - z0) / m

    cell = 2  # the ground is sampled every other pixel: its shapes are metres wide
    img = [[None] * W for _ in range(H)]
    for j in range(0, H, cell):
        for i in range(0, W, cell):
            c = _ground(x0 + (i + cell / 2) * m, z0 + (H - j - cell / 2) * m)
            for y in range(j, min(H, j + cell)):
                for x in range(i, min(W, i + cell)):
                    img[y][x] = c
    start = [p for p, active in machines if active] or [p for p, _ in machines]
    route = [px(p) for p in start[:1] + targets]
    for a, b in zip(route, route[1:]):
        _line(img, a, b, 4.0, EDGE)
    for a, b in zip(route, route[1:]):
        _line(img, a, b, 2.2, ROUTE)
    for p in targets:
        _disc(img, *px(p), 8.0, EDGE)
        _disc(img, *px(p), 6.0, ROUTE)
    for p, active in machines:
        _disc(img, *px(p), 9.0 if active else 6.5, EDGE)
        _disc(img, *px(p), 7.0 if active else 4.5, (250, 250, 250) if active else (200, 200, 205))
    return img


def png(rows):
    """An 8-bit RGB PNG, deterministic (fixed compression level, no time stamp)."""
    raw = b"".join(b"\x00" + bytes(v for c in row for v in c) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    head = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
