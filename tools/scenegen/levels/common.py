"""What several levels share: the stage machine's lists (Level), markers,
checkpoints, and the quarry, dump pad and crane yard layouts."""

import ui_play
from core import C, O, P, add, canvas, fill_rect, mesh, ov, picture, trigger_box, yaw_dir
from terrain import GROUND, height_at

SPARE = "/Spare"
OVERVIEW = "/Cameras/Overview"
CP_SIZE = (14, 8, 6)


def ground(x, z):
    return height_at(x, z)


def on_ground(x, z, lift):
    return (x, ground(x, z) + lift, z)


def arrow(name, pos, bob=6):
    """A bobbing arrow `bob` metres over a target, with a tall beacon seen from afar."""
    return O(name, pos=pos, kids=[
        O("Bob", pos=(0, bob, 0), comps=[C("animatearrow")], kids=[
            mesh("Shaft", (0, 1.2, 0), (0.5, 2.0, 0.5), [1, 0.8, 0.1], emissive=True, shadows=False),
            mesh("Head", (0, 0, 0), (1.3, 0.9, 1.3), [1, 0.8, 0.1], kind="Cylinder", emissive=True,
                 shadows=False)]),
        mesh("Beacon", (0, 15, 0), (0.6, 30, 0.6), [1, 0.85, 0.2, 0.35], kind="Cylinder", emissive=True,
             shadows=False),
    ])


def pointer(name, pos, target):
    """An arrow at the start of a leg that turns towards the leg's target. It
    stands a few metres ahead of the machine's start and low, where the chase
    camera looks, and is big and thick enough to read from behind. The
    machine drives through it, and its chase camera too: it fades as the
    camera comes near and is not drawn while the camera is about to pass it."""
    return O(name, pos=pos, comps=[C("destination_pointer", target_location=target),
                                   C("NearCameraFade", fadeFrom=10, hideWithin=4)], kids=[
        mesh("Needle", (0, 0, 1.6), (0.9, 0.45, 3.4), [0.1, 0.8, 1], emissive=True, shadows=False),
        mesh("Tip", (0, 0, 3.9), (2.2, 0.45, 1.4), [0.1, 0.8, 1], emissive=True, shadows=False),
    ])


def banner(text, count=None):
    kids = [O("Back", comps=[ui_play.rect((0.5, 1), (0, -20), (480, 56)), C("UiImage", color=[0, 0, 0, 0.55],
                                                                             raycastTarget=False)],
              kids=[ui_play.label(text, 24, color=[1, 0.95, 0.7, 1])])]
    if count:
        kids.append(count_line(*count))
    return canvas("Banner", 3, kids)


# Where the compass sits: over the Right steering button, clear of the cabin
# view's wheel and the helicopter's lift stick to its left, the side mirror
# above, and the sticks and pedals on the right.
COMPASS_AT = (320, 290)


def compass(path, targets, at=COMPASS_AT, sits_on=None):
    """The play HUD's compass: the ring's top is straight ahead of the view,
    the yellow dot the stage's target, N north, and the distance to the target
    in the middle, both measured from the machine (tagged "car"; one is shown at a time),
    not from the chase camera behind it. The cyan arrow on the ring points the
    way the machine drives forward: at the top in the chase view, to the side
    in a working view turned with an excavator's upper part."""
    ring = path + "/Ring"
    return canvas("Compass", 4, [
        O("Ring", comps=[ui_play.rect((0, 0), at, (130, 130)),
                         C("UiImage", color=[0, 0, 0, 0.55], raycastTarget=False),
                         C("UiCompass", targets=targets, dot=ring + "/Dot", north=ring + "/North",
                           distance=ring + "/Distance", drive=ring + "/Drive", radius=50, driveRadius=34,
                           fromTag="car")] + ([
                             C("UiOverlap", sitsOn=sits_on,
                               reason="the helicopter panel's drag area is the open middle of the screen; the "
                                      "compass takes no touch, so a drag that starts on it still reaches the area")]
                             if sits_on else []), kids=[
            O("Ahead", comps=[ui_play.rect((0.5, 0.5), (0, 61), (16, 6)),
                              C("UiImage", color=[1, 1, 1, 0.8], raycastTarget=False)]),
            O("Dot", comps=[ui_play.rect((0.5, 0.5), (0, 50), (20, 20)),
                            C("UiImage", color=[1, 0.85, 0.1, 1], raycastTarget=False)]),
            picture("Drive", "icon-right", (0.5, 0.5), (0, 34), (26, 26), color=(0.2, 0.9, 1, 1)),
            ui_play.text_el("North", (0.5, 0.5), (0, 50), (22, 22), "N", font=16, color=[1, 0.45, 0.4, 1]),
            ui_play.text_el("Distance", (0.5, 0.5), (0, 0), (64, 26), "", font=18),
        ])])


def count_line(source, component, reading, fmt):
    """Under the banner, a count the stage's counter publishes (its run-time
    reading `component`.`reading` on `source`), through `fmt` ("{}" the value)."""
    return O("Count", comps=[ui_play.rect((0.5, 1), (0, -84), (300, 34)),
                             C("UiImage", color=[0, 0, 0, 0.55], raycastTarget=False)], kids=[
        O("Text", comps=[fill_rect(), C("UiText", text=fmt.replace("{}", "0"), fontSize=22,
                                                color=[0.6, 1, 0.6, 1]),
                         C("UiReadout", source=source, component=component, reading=reading, format=fmt)])])


def checkpoint(pos, point, size=CP_SIZE, name="Checkpoint"):
    x, y, z = pos
    return trigger_box(name, (x, y + size[1] / 2, z), size, [C("destination_reached", point=point)], kids=[
        mesh("Gate", (0, -size[1] / 2 + 0.03, 0), (size[0], 0.05, size[2]), [1, 0.8, 0.1, 0.5], emissive=True,
             shadows=False)])


class Level:
    def __init__(self, n):
        self.n = n
        self.root = "/Levels/L%d" % n
        self.machines, self.panels, self.objectives, self.props, self.extra = [], [], [], [], []
        self.vehicles = {}
        # Entry 7 is what stage -1 shows: the level-complete panel, which unlocks the next level.
        self.canvas_slots = {7: "/UI/LevelComplete"}
        self.objective_slots = {}
        self.cams = [OVERVIEW, OVERVIEW]
        # Targets the compass looks at before the stages' own (a level's
        # objects that a stage shows outside its objective group).
        self.compass_first = []
        self.compass_at = COMPASS_AT
        self.compass_sits_on = None  # a helicopter panel's drag area the compass lies on

    def p(self, *parts):
        return "/".join([self.root] + list(parts))

    def objective(self, slot, text, kids=(), active=False, name=None, count=None):
        """`count`: (source, component, reading, format) of a count shown under the banner."""
        name = name or "O%d" % slot
        self.objectives.append(O(name, active=active, kids=[banner(text, count)] + list(kids)))
        self.objective_slots[slot] = self.p("Objectives", name)
        return self.p("Objectives", name)

    def leg(self, slot, text, start, target, point, size=CP_SIZE, active=False, extra=()):
        """An objective group with a checkpoint at `target` requesting `point`."""
        g = self.p("Objectives", "O%d" % slot)
        dx, dz = target[0] - start[0], target[2] - start[2]
        d = max((dx * dx + dz * dz) ** 0.5, 1e-6)
        ahead = min(8.0, d / 2)
        at = (start[0] + dx / d * ahead, start[1] + 4, start[2] + dz / d * ahead)
        kids = [checkpoint(target, point, size), arrow("Arrow", target),
                pointer("Pointer", at, g + "/Checkpoint")] + list(extra)
        return self.objective(slot, text, kids, active=active)

    def compass_targets(self):
        """What the compass points at, first shown first: the level's own
        firsts, then each objective group's checkpoint, ring, arrow or marks,
        then the arrows among the props (the dump marker, the crate's)."""
        out = list(self.compass_first)
        for group in self.objectives:
            for kid in group.get("children", []):
                n = kid["name"]
                if n in ("Checkpoint", "Ring", "Arrow") or n.startswith("Mark"):
                    out.append(self.p("Objectives", group["name"], n))
        for prop in self.props:
            if prop["name"] == "Arrow":
                out.append(self.p("Props", "Arrow"))
            elif any(k["name"] == "Arrow" for k in prop.get("children", [])):
                out.append(self.p("Props", prop["name"], "Arrow"))
        return out

    def build(self):
        def lst(slots, n):
            return [slots.get(i, SPARE) for i in range(n)]
        stage = C("Objective_Changer", Cams=self.cams, Vehicles=lst(self.vehicles, 9),
                  Canvas=lst(self.canvas_slots, 11), Objective=lst(self.objective_slots, 11))
        return O("L%d" % self.n, active=False, kids=[
            O("StageMachine", comps=[stage]),
            O("Machines", kids=self.machines),
            O("Panels", kids=self.panels),
            O("Objectives", kids=self.objectives),
            O("Props", kids=self.props),
            compass(self.p("Compass"), self.compass_targets(), self.compass_at, self.compass_sits_on),
        ] + self.extra)


def machine(prefab, name, pos, yaw, active=False, overrides=None, cam_pitch=20):
    o = [ov("OrbitCam", "euler", [cam_pitch, yaw, 0])] if prefab != "machines/helicopter.json" else []
    return P(prefab, name, pos=pos, euler=(0, yaw, 0), active=active, overrides=o + (overrides or []))


QUARRY = (-100.0, 80.0)
CRANE_YARD = (110.0, 0.0)
DUMP = (100.0, 80.0)


def rock(name, x, z, tag="rock", r=0.4, active=None):
    return mesh(name, (x, ground(x, z) + r, z), (2 * r, 2 * r, 2 * r), [0.5, 0.44, 0.38], kind="Sphere",
                collider="sphere", tag=tag, texture="rock", active=active)


def ring_point(centre, radius, rel_yaw, heading=0.0):
    dx, dz = yaw_dir(heading + rel_yaw)
    return centre[0] + radius * dx, centre[1] + radius * dz


# Where the loaded truck stands: on the north road east of the excavator,
# facing east along it, its bed across the bucket's path at a quarter turn
# (the bucket comes down 5.6 m east of the excavator). Facing north across
# the road, a person's first right turn from standstill ran off the road
# onto the grass north of it, which rises past the quarry, and the loose
# rocks rolled out of the open back of the bed.
LOAD_SPOT = (QUARRY[0] + 6.6, QUARRY[1])
LOAD_YAW = 90


def quarry_loading(L, truck_active=False):
    """Excavator at the quarry loading a parked truck; the real truck waits
    (inactive) where the parked one stands. Returns (excavator, truck) paths."""
    cx, cz = QUARRY
    L.machines.append(machine("machines/excavator.json", "Excavator", (cx, GROUND + 0.9, cz), 0, active=True))
    tx, tz = LOAD_SPOT
    truck_pos = (tx, GROUND + 1.1, tz)
    L.machines.append(machine("machines/tipper_truck.json", "Truck", truck_pos, LOAD_YAW, active=truck_active))
    truck = L.p("Machines", "Truck")
    for i, a in enumerate([-40, -20, 0, 20, 40]):
        x, z = ring_point(QUARRY, 5.3, a)
        L.props.append(rock("Rock%d" % (i + 1), x, z))
    load = C("addrocks", OBJ1=truck + "/Rock1", OBJ2=truck + "/Rock2", OBJ3=truck + "/Rock3",
             enable_obj=L.p("Props", "DumpMarker"), disable_obj=L.p("Props", "ParkedTruck"), objchanger=3)
    L.props.append(P("machines/parked_truck.json", "ParkedTruck", pos=(tx, GROUND + 1.0, tz), euler=(0, LOAD_YAW, 0),
                     kids=[trigger_box("LoadBox", (0, 1.95, -1.0), (2.4, 3.1, 4.2), [load])]))
    L.props.append(O("DumpMarker", active=False, kids=[arrow("Arrow", (DUMP[0], GROUND, DUMP[1]))]))
    return L.p("Machines", "Excavator"), truck


# At full speed a loaded truck coasts some 65-80 m after the gas is let go
# (and brakes in ~15 m from 18 m/s): by hand it ran past the pour pit and the
# dump pad every time, with nothing on the road to say where to ease off.
# White bars painted across the road `marks` metres before the stop's centre
# (an eastbound approach), closer together as it nears, and a red post
# `side` metres off the road's middle, `far_edge` metres past the centre.
# Drawn only, no colliders.
def ease_off_bars(centre, marks, far_edge, side=5.5):
    px, pz = centre
    bars = [mesh("Bar%d" % d, (px - d, GROUND + 0.05, pz), (0.8, 0.04, 10), [0.95, 0.95, 0.9], shadows=False)
            for d in marks]
    posts = [mesh("Post%s" % name, (px + far_edge, GROUND + 1.0, pz + sign * side), (0.35, 2.0, 0.35), [0.9, 0.15, 0.1])
             for name, sign in (("N", 1), ("S", -1))]
    return bars + posts


def dump_pad(L, objective):
    x, z = DUMP
    L.props.append(mesh("DumpPad", (x, GROUND + 0.05, z), (16, 0.1, 16), [0.55, 0.5, 0.42], collider="box",
                        texture="gravel", extra=[C("droprockcount", dropcount=3, objective=objective),
                                                 C("AudioSource", clip="rock_land")]))


# The haul from the quarry to the dump pad (levels 2 and 10). The rocks slide
# out 3-5 m behind the truck's middle when the bed tips: the truck has to come
# to rest in the pad's eastern half. The bars, in metres before the pad's
# centre (it reaches 8 m out), are set so that letting go at the first one
# from the haul's top speed does that; the posts stand either side of the road
# at the pad's far edge.
HAUL_TO_PAD = "Let go of the gas at the white bars, stop on the pad and tip the rocks"
DUMP_EASE_OFF_BARS = (87, 72, 59, 47, 37, 28, 20, 12)


def dump_pad_ease_off():
    return O("EaseOff", kids=ease_off_bars(DUMP, DUMP_EASE_OFF_BARS, 8.0, side=8.5))


def crane_site(L, active):
    """The mobile crane at the crane yard with its crate and three beams."""
    cx, cz = CRANE_YARD
    pivot = (cx, cz - 1.5)
    crane = L.p("Machines", "Crane")
    magnet = "Arm/Rail/Hook/Cord/MagnetParent/Magnet"
    L.machines.append(machine("machines/mobile_crane.json", "Crane", (cx, GROUND + 1.1, cz), 0, active=active,
                              cam_pitch=25, overrides=[
                                  ov(magnet, "Disarrow", L.p("Props", "CrateArrow"), component="magnetattacher")]))
    L.props.append(mesh("Crate", (pivot[0] + 6, GROUND + 0.6, pivot[1]), (1.2, 1.2, 1.2), [0.55, 0.35, 0.15],
                        collider="box", tag="cargo", texture="checker",
                        extra=[C("RigidBody", mass=400, isKinematic=True)]))
    L.props.append(O("CrateArrow", kids=[arrow("Arrow", (pivot[0] + 6, GROUND + 1.2, pivot[1]))]))
    # The beams wait hidden until the crate is delivered (the delivery point
    # shows them): the magnet takes anything tagged "cargo", and a beam set on
    # the crate's pad would otherwise count as the crate.
    for i, a in enumerate([-90, -130, -50]):
        x, z = ring_point(pivot, 5.0, a)
        L.props.append(mesh("Beam%d" % (i + 1), (x, GROUND + 0.2, z), (0.5, 0.4, 3.0), [0.7, 0.2, 0.15],
                            collider="box", tag="cargo", euler=(0, a, 0), texture="stripes", active=False,
                            extra=[C("RigidBody", mass=300, isKinematic=True)],
                            kids=[O("Probe", tag="rend", comps=[C("BoxCollider", size=[0.6, 0.75, 0.1])])]))
    return crane, pivot


def beams(L):
    return [L.p("Props", "Beam%d" % k) for k in (1, 2, 3)]


def magnet_lamp(crane):
    """The lamp on the crane's magnet, lit when the magnet takes something."""
    return crane + "/Arm/Rail/Hook/Cord/MagnetParent/Magnet/HookLamp"


def delivery(pivot, level, show=(), lamp=None):
    """The crate's delivery point; `show` is shown on delivery. `lamp`, the
    magnet's lamp, goes out with the crate (nothing else puts it out, so it
    would stay lit through the beams and say nothing about them)."""
    x, z = pivot[0], pivot[1] - 7
    return [
        trigger_box("Delivery", (x, GROUND + 1.5, z), (3, 3, 3),
                    [C("cargodisabler", tag="cargo", Level=level, Enable=list(show),
                       Disable=[lamp] if lamp else [])]),
        mesh("DeliveryPad", (x, GROUND + 0.02, z), (3.2, 0.04, 3.2), [0.2, 0.7, 0.3], emissive=True, shadows=False),
        # Low over the pad: the pad lies between the crane and its chase
        # camera, and at the usual height the arrow hid the crane's cab.
        arrow("Arrow", (x, GROUND, z), bob=3.5),
    ]


def placement_spots(group, pivot, lamp=None):
    """The three beam spots; a beam let go on one puts out `lamp`, the
    magnet's lamp (the next beam taken lights it again)."""
    kids = []
    for i, a in enumerate([0, 45, -45]):
        x, z = ring_point(pivot, 7.0, a)
        k = i + 1
        kids.append(O("Spot%d" % k, pos=(x, GROUND + 0.2, z), euler=(0, a, 0), scale=(0.5, 0.4, 3.0), comps=[
            C("Renderer", enabled=False, mesh="Box", color=[0.7, 0.2, 0.15], texture="stripes"),
            # From 1 m under the ground to 2 m over it: a beam taken up by a
            # magnet already down hangs low, its probe under the ground when
            # the line is at its end, and slid sideways from there into the
            # release box it must still be counted first.
            C("BoxCollider", isTrigger=True, size=[7, 7.5, 1.16667], center=[0, 0.75, 0]),
            C("rendrerenable", count=2, disable1=group + "/Mark%d" % k)]))
        kids.append(mesh("Mark%d" % k, (x, GROUND + 0.03, z), (3.6, 0.04, 3.6), [1, 0.85, 0.1, 0.6],
                         euler=(0, a, 0), emissive=True, shadows=False))
        # The release box takes a beam off the magnet. It is small and at the
        # spot's centre, so a beam that reaches it has its probe inside the
        # spot (the spot has counted it), and it takes one beam only (it
        # hides itself), so no second beam vanishes on a spot already used.
        # The lamp says the beam is set.
        release = group + "/Release%d" % k
        kids.append(trigger_box("Release%d" % k, (x, GROUND + 0.4, z), (0.3, 0.8, 0.3), euler=(0, a, 0), comps=[
            C("cargodisabler", tag="cargo", Level=0, Enable=[group + "/Lamp%d" % k],
              Disable=[release] + ([lamp] if lamp else []))]))
        kids.append(O("Lamp%d" % k, pos=(x, GROUND + 0.6, z), active=False, comps=[
            C("Light", kind="Point", intensity=2, color=[0.4, 1, 0.4], range=6)], kids=[
            mesh("Bulb", (0, 0, 0), (0.4, 0.4, 0.4), [0.4, 1, 0.4], kind="Sphere", emissive=True, shadows=False)]))
    return kids
