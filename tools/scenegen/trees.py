"""Trees in clumps on the hills between the site's pads and roads: drawn
from the props model, with no collider (they stand where no level drives,
and every static body costs the physics)."""

import math

import terrain
from core import C, O

MODEL = "models/site_props.glb"
INSIDE = 186.0   # metres from the centre: inside the fence
CLEAR = 12.0     # metres from a pad's edge or a road's side


def _rand(seed):
    """A small linear congruential generator: the same numbers on every Python."""
    state = [seed & 0x7FFFFFFF]

    def next_():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x7FFFFFFF
    return next_


def _clear_of_work(x, z):
    if max(abs(x), abs(z)) > INSIDE:
        return False
    for _, px, pz, r, _ in terrain.PADS:
        if math.hypot(x - px, z - pz) < r + CLEAR:
            return False
    for _, a, b, w in terrain.ROADS:
        dx, dz = b[0] - a[0], b[1] - a[1]
        t = max(0.0, min(1.0, ((x - a[0]) * dx + (z - a[1]) * dz) / (dx * dx + dz * dz)))
        if math.hypot(x - a[0] - dx * t, z - a[1] - dz * t) < w + CLEAR:
            return False
    return True


def trees(clumps=12, per_clump=4):
    rnd = _rand(20270102)
    kids = []
    tries = 0
    while len(kids) < clumps * per_clump and tries < 2000:
        tries += 1
        cx, cz = (rnd() * 2 - 1) * INSIDE, (rnd() * 2 - 1) * INSIDE
        if not _clear_of_work(cx, cz):
            continue
        for _ in range(per_clump):
            x, z = cx + (rnd() * 2 - 1) * 9, cz + (rnd() * 2 - 1) * 9
            if not _clear_of_work(x, z):
                continue
            pine = rnd() < 0.45
            height = 6.5 + rnd() * 4.5
            n = len(kids) + 1
            kids.append(O("Tree%d" % n, pos=(x, terrain.height_at(x, z) - 0.15, z), euler=(0, rnd() * 360, 0),
                          scale=round(height, 2),
                          comps=[C("MeshRenderer", model=MODEL, node="Pine" if pine else "Tree")]))
    return O("Trees", kids=kids)
