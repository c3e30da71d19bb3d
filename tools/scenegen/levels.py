"""The ten career levels: machines, panels, objective groups, props and the
stage machine of each, under /Levels/L<n>. docs/levels.md describes them."""

import math

import ui_play
from core import C, O, P, add, call, canvas, mesh, ov, r3, rot_y, text_el, trigger_box, yaw_dir
from terrain import GROUND, height_at

SPARE = "/Spare"
OVERVIEW = "/Cameras/Overview"
CP_SIZE = (14, 8, 6)

BRIEFINGS = {
    1: ("Level 1: First Drive", "Drive the dump truck through the three checkpoints"),
    2: ("Level 2: Quarry Loading", "Load three rocks onto the truck, then tip them at the dump point"),
    3: ("Level 3: Crane Yard", "Lift the crate onto the delivery pad, then set the three beams on their marks"),
    4: ("Level 4: Drill Field", "Drill the boulders, then clear the broken rocks into the bin"),
    5: ("Level 5: Gravel Run", "Carry the gravel to the pour pit and pour all of it"),
    6: ("Level 6: New Road", "Roll the three sections of the new west road"),
    7: ("Level 7: Helicopter Course", "Fly through both rings and land on the far pad; mind the red towers"),
    8: ("Level 8: Against the Clock", "Reach the four checkpoints before the clock runs out"),
    9: ("Level 9: Mountain Haul", "Drive to the mountain road, switch to the mountain truck and climb to the summit"),
    10: ("Level 10: The Full Job", "Load, haul and tip the rocks, then finish the crane work"),
}


def ground(x, z):
    return height_at(x, z)


def on_ground(x, z, lift):
    return (x, ground(x, z) + lift, z)


# ---- Markers and objective groups ---------------------------------------------

def arrow(name, pos):
    """A bobbing arrow over a target, with a tall beacon seen from afar."""
    return O(name, pos=pos, kids=[
        O("Bob", pos=(0, 6, 0), comps=[C("animatearrow")], kids=[
            mesh("Shaft", (0, 1.2, 0), (0.5, 2.0, 0.5), [1, 0.8, 0.1], emissive=True, shadows=False),
            mesh("Head", (0, 0, 0), (1.3, 0.9, 1.3), [1, 0.8, 0.1], kind="Cylinder", emissive=True,
                 shadows=False)]),
        mesh("Beacon", (0, 15, 0), (0.6, 30, 0.6), [1, 0.85, 0.2, 0.35], kind="Cylinder", emissive=True,
             shadows=False),
    ])


def pointer(name, pos, target):
    """An arrow at the start of a leg that turns towards the leg's target."""
    return O(name, pos=pos, comps=[C("destination_pointer", target_location=target)], kids=[
        mesh("Needle", (0, 0, 1.2), (0.5, 0.2, 2.6), [0.1, 0.8, 1], emissive=True, shadows=False),
        mesh("Tip", (0, 0, 2.7), (0.9, 0.2, 0.6), [0.1, 0.8, 1], emissive=True, shadows=False),
    ])


def banner(text):
    return canvas("Banner", 3, [
        O("Back", comps=[ui_play.rect((0.5, 1), (0, -20), (740, 56)), C("UiImage", color=[0, 0, 0, 0.55],
                                                                              raycastTarget=False)],
          kids=[ui_play.label(text, 24, color=[1, 0.95, 0.7, 1])])])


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

    def p(self, *parts):
        return "/".join([self.root] + list(parts))

    def objective(self, slot, text, kids=(), active=False, name=None):
        name = name or "O%d" % slot
        self.objectives.append(O(name, active=active, kids=[banner(text)] + list(kids)))
        self.objective_slots[slot] = self.p("Objectives", name)
        return self.p("Objectives", name)

    def leg(self, slot, text, start, target, point, size=CP_SIZE, active=False, extra=()):
        """An objective group with a checkpoint at `target` requesting `point`."""
        g = self.p("Objectives", "O%d" % slot)
        kids = [checkpoint(target, point, size), arrow("Arrow", target),
                pointer("Pointer", add(start, (0, 6, 0)), g + "/Checkpoint")] + list(extra)
        return self.objective(slot, text, kids, active=active)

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
        ] + self.extra)


def machine(prefab, name, pos, yaw, active=False, overrides=None, cam_pitch=20):
    o = [ov("OrbitCam", "euler", [cam_pitch, yaw, 0])] if prefab != "machines/helicopter.json" else []
    return P(prefab, name, pos=pos, euler=(0, yaw, 0), active=active, overrides=o + (overrides or []))


# ---- Shared layouts ------------------------------------------------------------

QUARRY = (-100.0, 80.0)
CRANE_YARD = (110.0, 0.0)
DUMP = (100.0, 80.0)


def rock(name, x, z, tag="rock", r=0.4, active=None):
    return mesh(name, (x, ground(x, z) + r, z), (2 * r, 2 * r, 2 * r), [0.5, 0.44, 0.38], kind="Sphere",
                collider="sphere", tag=tag, texture="rock", active=active)


def ring_point(centre, radius, rel_yaw, heading=0.0):
    dx, dz = yaw_dir(heading + rel_yaw)
    return centre[0] + radius * dx, centre[1] + radius * dz


def quarry_loading(L, truck_active=False):
    """Excavator at the quarry loading a parked truck; the real truck waits
    (inactive) where the parked one stands. Returns (excavator, truck) paths."""
    cx, cz = QUARRY
    L.machines.append(machine("machines/excavator.json", "Excavator", (cx, GROUND + 0.9, cz), 0, active=True))
    truck_pos = (cx + 5.6, GROUND + 1.1, cz + 1.0)
    L.machines.append(machine("machines/tipper_truck.json", "Truck", truck_pos, 0, active=truck_active))
    truck = L.p("Machines", "Truck")
    for i, a in enumerate([-40, -20, 0, 20, 40]):
        x, z = ring_point(QUARRY, 5.3, a)
        L.props.append(rock("Rock%d" % (i + 1), x, z))
    load = C("addrocks", OBJ1=truck + "/Rock1", OBJ2=truck + "/Rock2", OBJ3=truck + "/Rock3",
             enable_obj=L.p("Props", "DumpMarker"), disable_obj=L.p("Props", "ParkedTruck"), objchanger=3)
    L.props.append(P("machines/parked_truck.json", "ParkedTruck", pos=(cx + 5.6, GROUND + 1.0, cz + 1.0),
                     kids=[trigger_box("LoadBox", (0, 1.95, -1.0), (2.4, 3.1, 4.2), [load])]))
    L.props.append(O("DumpMarker", active=False, kids=[arrow("Arrow", (DUMP[0], GROUND, DUMP[1]))]))
    return L.p("Machines", "Excavator"), truck


def dump_pad(L, objective):
    x, z = DUMP
    L.props.append(mesh("DumpPad", (x, GROUND + 0.05, z), (16, 0.1, 16), [0.55, 0.5, 0.42], collider="box",
                        texture="gravel", extra=[C("droprockcount", dropcount=3, objective=objective),
                                                 C("AudioSource", clip="rock_land")]))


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
    for i, a in enumerate([-90, -130, -50]):
        x, z = ring_point(pivot, 5.0, a)
        L.props.append(mesh("Beam%d" % (i + 1), (x, GROUND + 0.2, z), (0.5, 0.4, 3.0), [0.7, 0.2, 0.15],
                            collider="box", tag="cargo", euler=(0, a, 0), texture="stripes",
                            extra=[C("RigidBody", mass=300, isKinematic=True)],
                            kids=[O("Probe", tag="rend", comps=[C("BoxCollider", size=[0.6, 0.75, 0.1])])]))
    return crane, pivot


def delivery(pivot, level):
    x, z = pivot[0], pivot[1] - 7
    return [
        trigger_box("Delivery", (x, GROUND + 1.5, z), (3, 3, 3),
                    [C("cargodisabler", tag="cargo", Level=level, Enable=[], Disable=[])]),
        mesh("DeliveryPad", (x, GROUND + 0.02, z), (3.2, 0.04, 3.2), [0.2, 0.7, 0.3], emissive=True, shadows=False),
        arrow("Arrow", (x, GROUND, z)),
    ]


def placement_spots(group, pivot):
    kids = []
    for i, a in enumerate([0, 45, -45]):
        x, z = ring_point(pivot, 7.0, a)
        k = i + 1
        kids.append(O("Spot%d" % k, pos=(x, GROUND + 0.2, z), euler=(0, a, 0), scale=(0.5, 0.4, 3.0), comps=[
            C("Renderer", enabled=False, mesh="Box", color=[0.7, 0.2, 0.15], texture="stripes"),
            C("BoxCollider", isTrigger=True, size=[7, 5, 1.16667], center=[0, 2.0, 0]),
            C("rendrerenable", count=2, disable1=group + "/Mark%d" % k)]))
        kids.append(mesh("Mark%d" % k, (x, GROUND + 0.03, z), (3.6, 0.04, 3.6), [1, 0.85, 0.1, 0.6],
                         euler=(0, a, 0), emissive=True, shadows=False))
        kids.append(trigger_box("Release%d" % k, (x, GROUND + 0.4, z), (2.5, 0.8, 2.5),
                                [C("cargodisabler", tag="cargo", Level=0, Enable=[], Disable=[])]))
    return kids


# ---- The levels ----------------------------------------------------------------------

def level1():
    L = Level(1)
    start = (0, GROUND, -10)
    L.machines.append(machine("machines/tipper_truck.json", "Truck", (0, GROUND + 1.1, -10), 0, active=True))
    truck = L.p("Machines", "Truck")
    panel = L.p("Panels", "TruckPanel")
    L.panels.append(ui_play.truck_panel(panel, truck))
    L.vehicles.update({0: truck, 7: truck})
    L.canvas_slots.update({2: panel, 3: panel, 10: panel})
    L.leg(0, "Drive through the checkpoint ahead", start, (0, GROUND, 60), 2, active=True)
    L.leg(1, "Drive to the quarry road checkpoint", (0, GROUND, 60), (-60, GROUND, 80), 3, size=(6, 8, 14))
    L.leg(2, "Drive on to the quarry gate", (-60, GROUND, 80), (-95, GROUND, 80), -1, size=(6, 8, 14))
    return L


def level2():
    L = Level(2)
    exc, truck = quarry_loading(L)
    dump_pad(L, -1)
    ep, tp = L.p("Panels", "ExcavatorPanel"), L.p("Panels", "TruckPanel")
    L.panels += [ui_play.excavator_panel(ep), ui_play.truck_panel(tp, truck)]
    L.vehicles.update({0: exc, 7: truck})
    L.canvas_slots.update({10: ep, 2: tp})
    L.objective(0, "Load 3 rocks onto the parked truck", [
        arrow("Arrow", (QUARRY[0] + 5.6, GROUND + 3, QUARRY[1] + 1))], active=True)
    L.objective(2, "Drive to the dump point and tip the rocks on the pad", [
        pointer("Pointer", (QUARRY[0] + 5.6, GROUND + 7, QUARRY[1] + 6), L.p("Props", "DumpPad"))])
    return L


def level3():
    L = Level(3)
    crane, pivot = crane_site(L, active=True)
    cp = L.p("Panels", "CranePanel")
    L.panels.append(ui_play.crane_panel(cp))
    L.vehicles.update({8: crane})
    L.canvas_slots.update({9: cp, 10: cp})
    L.objective(0, "Lift the crate with the magnet onto the green pad", delivery(pivot, 4), active=True)
    g = L.p("Objectives", "O3")
    L.objective(3, "Set the three beams on the yellow marks", placement_spots(g, pivot))
    return L


def level4():
    L = Level(4)
    rig = L.p("Machines", "DrillRig")
    exc = L.p("Machines", "Excavator")
    bit = "Mount/DrillArm/DrillBit"
    boulders = L.p("Props", "Boulders")
    broken = [L.p("Props", "Broken%d" % k) for k in (1, 2, 3)]
    L.machines.append(machine("machines/drill_rig.json", "DrillRig", (0, GROUND + 1.1, 118), 0, active=True,
                              overrides=[
                                  ov(bit, "Enable_Rock", broken[0], component="enable_particle_system"),
                                  ov(bit, "dis_Rock", boulders + "/B1", component="enable_particle_system"),
                                  ov(bit, "Enable_Rock1", broken[1], component="enable_particle_system"),
                                  ov(bit, "dis_Rock1", boulders + "/B2", component="enable_particle_system"),
                                  ov(bit, "Enable_Rock2", broken[2], component="enable_particle_system"),
                                  ov(bit, "dis_Rock2", boulders + "/B3", component="enable_particle_system")]))
    centre = (8.0, 146.0)
    L.machines.append(machine("machines/excavator.json", "Excavator", (centre[0], GROUND + 0.9, centre[1]), 0,
                              overrides=[ov("Upper/Boom/Bucket/BucketRock", "tag", "rock")]))
    L.props.append(O("Boulders", kids=[
        mesh("B%d" % (i + 1), (x, GROUND + 1.0, 140), (2, 2, 2), [0.45, 0.4, 0.36], collider="box", tag="rock",
             texture="rock") for i, x in enumerate([-3, 0, 3])]))
    yaws = [190, 210, 230, 250, 270, 290]
    for k in range(3):
        pieces = []
        for j in range(2):
            x, z = ring_point(centre, 5.3, yaws[2 * k + j])
            pieces.append(rock("Piece%d" % (j + 1), x, z))
        L.props.append(O("Broken%d" % (k + 1), active=False, kids=pieces))
    dp, ep = L.p("Panels", "DrillPanel"), L.p("Panels", "ExcavatorPanel")
    L.panels += [ui_play.drill_panel(dp, rig), ui_play.excavator_panel(ep)]
    o0 = L.objective(0, "Drive the drill rig to the boulders, switch the drill on and drill", [
        arrow("Arrow", (0, GROUND + 2, 140)),
        pointer("Pointer", (0, GROUND + 6, 124), boulders + "/B2")], active=True)
    bx, bz = ring_point(centre, 5.6, 90)
    g7 = L.p("Objectives", "O7")
    bin_rocks = [rock("BinRock%d" % (i + 1), bx + dx, bz + dz, tag="", r=0.35, active=False)
                 for i, (dx, dz) in enumerate([(-0.4, 0), (0.4, 0.1), (0, -0.4), (0, 0.4)])]
    o7 = L.objective(7, "Clear the broken rocks into the bin with the excavator", [
        trigger_box("Bin", (bx, GROUND + 3.2, bz), (2.4, 3.6, 2.4),
                    [C("rockdump", Enable=[g7 + "/BinRock%d" % i for i in (1, 2, 3, 4)])]),
        mesh("BinFloor", (bx, GROUND + 0.05, bz), (2.4, 0.1, 2.4), [0.3, 0.3, 0.32]),
        mesh("BinWallN", (bx, GROUND + 0.6, bz + 1.2), (2.4, 1.2, 0.1), [0.3, 0.3, 0.32]),
        mesh("BinWallS", (bx, GROUND + 0.6, bz - 1.2), (2.4, 1.2, 0.1), [0.3, 0.3, 0.32]),
        mesh("BinWallE", (bx + 1.2, GROUND + 0.6, bz), (0.1, 1.2, 2.4), [0.3, 0.3, 0.32]),
        arrow("Arrow", (bx, GROUND + 1.2, bz)),
    ] + bin_rocks)
    L.props.append(O("DrillFollowUp", comps=[C("enable_particle_system", tdriller=True, Exc_enable=exc,
                                               Drill_disable=rig, Canvas_enable=ep, Canvas_disable=dp,
                                               disable_mis=o0, enable_mis=o7)],
                     kids=[O("Dust", active=False)]))
    L.leg(1, "Drive the excavator back to the depot", (centre[0], GROUND, centre[1] - 6), (0, GROUND, 20), -1)
    L.vehicles.update({0: exc, 1: rig})
    L.canvas_slots.update({10: dp, 1: dp, 3: ep})
    return L


def level5():
    L = Level(5)
    tx, tz = -100.0, -80.0
    L.machines.append(machine("machines/tipper_truck.json", "Truck", (tx, GROUND + 1.1, tz), 90, active=True,
                              overrides=[ov("Bed/Catcher", "active", True)]))
    truck = L.p("Machines", "Truck")
    bed = (tx - 1.0, tz)
    pieces = []
    k = 0
    # 182 pieces loaded in the bed (125 must arrive at the pour pit): they lie
    # inside the bed's catcher from the first physics step, which freezes them
    # and hangs them on the bed.
    for layer in range(2):
        for a in range(13):
            for b in range(7):
                k += 1
                local = (-0.75 + 0.25 * b, 0.3 + 0.33 + 0.25 * layer, -3.0 + 0.45 + 0.25 * a)
                x, y, z = add((tx, GROUND + 1.1, tz), rot_y(local, 90))
                pieces.append(mesh("G%03d" % k, (x, y, z), 0.24, [0.62, 0.58, 0.52], kind="Sphere",
                                   collider="sphere", tag="Bajri", texture="gravel", shadows=False,
                                   extra=[C("RigidBody", mass=5, angularDrag=0.5)]))
    L.props.append(O("Gravel", kids=pieces))
    L.props.append(O("Hopper", kids=[
        mesh("Bin", (bed[0], GROUND + 6.4, bed[1]), (4.0, 1.2, 2.6), [0.4, 0.42, 0.45]),
        mesh("Chute", (bed[0], GROUND + 5.4, bed[1]), (1.0, 1.0, 1.0), [0.35, 0.36, 0.4], kind="Cylinder"),
        mesh("LegNE", (bed[0] + 2.3, GROUND + 3.3, bed[1] + 1.8), (0.25, 6.6, 0.25), [0.3, 0.3, 0.3]),
        mesh("LegNW", (bed[0] - 2.3, GROUND + 3.3, bed[1] + 1.8), (0.25, 6.6, 0.25), [0.3, 0.3, 0.3]),
        mesh("LegSE", (bed[0] + 2.3, GROUND + 3.3, bed[1] - 1.8), (0.25, 6.6, 0.25), [0.3, 0.3, 0.3]),
        mesh("LegSW", (bed[0] - 2.3, GROUND + 3.3, bed[1] - 1.8), (0.25, 6.6, 0.25), [0.3, 0.3, 0.3]),
    ]))
    L.props.append(trigger_box("StrayGravel", (bed[0], GROUND + 0.2, bed[1]), (16, 0.4, 16), [C("rockdisabler")]))
    tp = L.p("Panels", "TruckPanel")
    L.panels.append(ui_play.truck_panel(tp, truck))
    px, pz = 100.0, -80.0
    L.objective(0, "Drive the gravel east to the pour pit", [
        trigger_box("PourPit", (px, GROUND + 2.5, pz), (8, 5, 8), [C("Bajri_Dropper")]),
        mesh("PitMark", (px, GROUND + 0.03, pz), (8, 0.04, 8), [0.35, 0.25, 0.15], texture="gravel", shadows=False),
        arrow("Arrow", (px, GROUND, pz)),
        pointer("Pointer", (tx + 6, GROUND + 6, tz), L.p("Objectives", "O0", "PourPit"))], active=True)
    L.leg(4, "Tip the bed to pour, then drive back to the depot", (px, GROUND, pz), (0, GROUND, -15), -1,
          size=(14, 8, 6))
    L.vehicles.update({7: truck})
    L.canvas_slots.update({2: tp, 10: tp})
    return L


def level6():
    L = Level(6)
    L.machines.append(machine("machines/road_roller.json", "Roller", (-20, GROUND + 1.1, -30), -90, active=True))
    roller = L.p("Machines", "Roller")
    rp = L.p("Panels", "RollerPanel")
    L.panels.append(ui_play.roller_panel(rp))
    ends = [-55.0, -85.0, -115.0]
    for k in range(3):
        cx = ends[k] + 15
        L.props.append(mesh("Gravel%d" % (k + 1), (cx, GROUND + 0.02, -30), (30, 0.04, 9), [0.55, 0.45, 0.32],
                            texture="gravel", shadows=False))
        L.props.append(mesh("Asphalt%d" % (k + 1), (cx, GROUND + 0.03, -30), (9, 0.04, 30), [0.3, 0.3, 0.32],
                            euler=(0, 90, 0), texture="road", active=False, shadows=False))
    stages = [(0, 4, "Roll the first section of the new road"), (3, 6, "Roll the second section"),
              (5, -1, "Roll the last section")]
    starts = [-20.0, -55.0, -85.0]
    for k, (slot, level, text) in enumerate(stages):
        seg = trigger_box("SectionEnd", (ends[k], GROUND + 2, -30), (4, 4, 14), [
            C("cargodisabler", tag="roll", Level=level, Enable=[roller + "/RollProbe", L.p("Props", "Asphalt%d" % (k + 1))],
              Disable=[L.p("Props", "Gravel%d" % (k + 1))])])
        g = L.p("Objectives", "O%d" % slot)
        L.objective(slot, text, [seg, arrow("Arrow", (ends[k], GROUND, -30)),
                                 pointer("Pointer", (starts[k] - 4, GROUND + 6, -30), g + "/SectionEnd")],
                    active=(slot == 0))
    L.vehicles.update({8: roller})
    L.canvas_slots.update({9: rp, 10: rp})
    return L


def ring(name, pos, point):
    x, y, z = pos
    red = [1, 0.85, 0.1]
    frame = [mesh("Top", (0, 7, 0), (14, 0.6, 0.6), red, emissive=True),
             mesh("Bottom", (0, -7, 0), (14, 0.6, 0.6), red, emissive=True),
             mesh("Left", (-7, 0, 0), (0.6, 14, 0.6), red, emissive=True),
             mesh("Right", (7, 0, 0), (0.6, 14, 0.6), red, emissive=True)]
    return trigger_box(name, pos, (14, 14, 6), [C("destination_reached", point=point)], kids=frame)


def level7():
    L = Level(7)
    hx = -45.0
    L.machines.append(machine("machines/helicopter.json", "Helicopter", (hx, GROUND + 1.0, 0), 0, active=True))
    heli = L.p("Machines", "Helicopter")
    hp = L.p("Panels", "HeliPanel")
    L.machines[-1]["overrides"] = [ov("", "jStick", hp + "/FlightStick", component="HelicopterController")]
    L.panels.append(ui_play.heli_panel(hp, heli))
    towers = []
    for z in (30, 60, 90, 120, 150):
        for x in (hx - 12, hx + 12):
            towers.append(mesh("Tower", (x, GROUND + 15, z), (3, 30, 3), [0.8, 0.12, 0.1], collider="box",
                               tag="exp", texture="stripes"))
    towers.append(mesh("Bar", (hx, GROUND + 29, 90), (27, 2, 2), [0.8, 0.12, 0.1], collider="box", tag="exp"))
    L.props.append(O("Towers", kids=towers))
    L.objective(0, "Take off and fly through the first ring", [
        ring("Ring", (hx, GROUND + 8, 60), 7), pointer("Pointer", (hx, GROUND + 4, 8), L.p("Objectives", "O0", "Ring"))],
        active=True)
    L.objective(6, "Fly through the second ring", [ring("Ring", (hx, GROUND + 8, 120), 11)])
    L.objective(10, "Land on the pad", [
        trigger_box("Checkpoint", (hx, GROUND + 3, 180), (12, 6, 12), [C("destination_reached", point=-1)]),
        mesh("Pad", (hx, GROUND + 0.03, 180), (10, 0.05, 10), [0.9, 0.9, 0.9], texture="checker", shadows=False),
        arrow("Arrow", (hx, GROUND, 180))])
    hud = canvas("Hud", 4, [
        O("Hearts", comps=[ui_play.rect((0, 1), (160, -80), (240, 60))], kids=[
            O("H%d" % i, comps=[ui_play.rect((0, 0.5), (10 + 70 * (i - 1), 0), (56, 50), pivot=(0, 0.5)),
                                C("UiImage", color=[0.95, 0.15, 0.2, 1], raycastTarget=False)])
            for i in (1, 2, 3)])],
        comps=[C("healthscript", H1=L.p("Hud", "Hearts", "H1"), H2=L.p("Hud", "Hearts", "H2"),
                 H3=L.p("Hud", "Hearts", "H3"), Defeat="/UI/Defeat")])
    L.extra.append(hud)
    L.vehicles.update({3: heli})
    L.canvas_slots.update({0: hp, 10: hp})
    return L


def level8():
    L = Level(8)
    L.machines.append(machine("machines/tipper_truck.json", "Truck", (0, GROUND + 1.1, -20), 180, active=True))
    truck = L.p("Machines", "Truck")
    tp = L.p("Panels", "TimedTruckPanel")
    clock = text_el("Clock", (0.5, 1), (0, -100), (220, 50), "240:00", font=34, color=[1, 0.4, 0.3, 1])
    L.panels.append(ui_play.truck_panel(tp, truck, name="TimedTruckPanel", extra_kids=[clock], extra_comps=[
        C("challange_canvas", time=240, realtime=tp + "/Clock", Defeat="/UI/TimeUp")]))
    legs = [(0, (0, GROUND, -20), (0, GROUND, -80), 10, "Race south to the gravel road", (14, 8, 6)),
            (8, (0, GROUND, -80), (-80, GROUND, -80), 3, "Race west to the gravel pit", (6, 8, 14)),
            (2, (-80, GROUND, -80), (0, GROUND, -40), 5, "Back east, then north up the main road", (14, 8, 6)),
            (4, (0, GROUND, -40), (80, GROUND, 0), -1, "North to the depot, then east to the finish", (6, 8, 14))]
    for slot, start, target, point, text, size in legs:
        L.leg(slot, text, start, target, point, size=size, active=(slot == 0))
    L.vehicles.update({7: truck})
    L.canvas_slots.update({2: tp, 10: tp})
    return L


def level9():
    L = Level(9)
    truck = L.p("Machines", "TruckSet", "Truck")
    tp = L.p("Machines", "TruckSet", "TruckPanel")
    mset = L.p("Machines", "MountainSet")
    mtruck = mset + "/MountainTruck"
    mp = L.p("Panels", "MountainPanel")
    L.machines.append(O("TruckSet", kids=[
        machine("machines/tipper_truck.json", "Truck", (10, GROUND + 1.1, 0), 90, active=True),
        ui_play.truck_panel(tp, truck)]))
    view_at = (120.0, 50.0, 60.0)
    rig = (view_at[0] + 59.84, view_at[1] - 37.44, view_at[2] - 10.051)
    mz = 25.0
    L.machines.append(O("MountainSet", active=False, kids=[
        machine("machines/tipper_truck.json", "MountainTruck", (150, ground(150, mz) + 1.1, mz), 0, active=True,
                overrides=[ov("Cab", "euler", [0, 0, 0])]),
        O("ViewRig", pos=rig, scale=0.01, kids=[
            O("MountainView", euler=(30.96, 36.87, 0), comps=[
                C("Camera", depth=3, viewportX=0.72, viewportY=0.6, viewportW=0.26, viewportH=0.3, farClip=600)])]),
    ]))
    L.panels.append(ui_play.truck_panel(mp, mtruck, name="MountainPanel"))
    L.objective(0, "Drive east to the mountain road", [
        trigger_box("MountainGate", (144, GROUND + 3, 0), (6, 6, 14), [
            C("mountain_enter", mountcanvas=mp, mounttransport=mset, camera=mset + "/ViewRig/MountainView",
              Disable=L.p("Machines", "TruckSet"))]),
        arrow("Arrow", (144, GROUND, 0)),
        # In the start group, so that the stage it requests hides it (a checkpoint
        # still overlapping the re-shown truck would request the stage again).
        trigger_box("Halfway", (150, ground(150, 80) + 4, 80), (14, 8, 6), [C("destination_reached", point=10)],
                    kids=[arrow("Arrow", (0, -4, 0))]),
        pointer("Pointer", (18, GROUND + 6, 0), L.p("Objectives", "O0", "MountainGate"))], active=True)
    L.leg(8, "Climb to the summit", (150, ground(150, 80), 80), (150, ground(150, 160), 160), -1, size=(14, 8, 14))
    L.vehicles.update({1: truck, 7: mtruck})
    L.canvas_slots.update({10: tp, 2: mp})
    L.cams = [OVERVIEW, OVERVIEW, mset + "/ViewRig/MountainView"]
    return L


def level10():
    L = Level(10)
    exc, truck = quarry_loading(L)
    dump_pad(L, 4)
    crane, pivot = crane_site(L, active=False)
    ep, tp, cp = L.p("Panels", "ExcavatorPanel"), L.p("Panels", "TruckPanel"), L.p("Panels", "CranePanel")
    L.panels += [ui_play.excavator_panel(ep), ui_play.truck_panel(tp, truck), ui_play.crane_panel(cp)]
    L.objective(0, "Load 3 rocks onto the parked truck", [
        arrow("Arrow", (QUARRY[0] + 5.6, GROUND + 3, QUARRY[1] + 1))], active=True)
    L.objective(2, "Drive to the dump point and tip the rocks on the pad", [
        pointer("Pointer", (QUARRY[0] + 5.6, GROUND + 7, QUARRY[1] + 6), L.p("Props", "DumpPad"))])
    L.objective(3, "Crane: lift the crate onto the green pad", delivery(pivot, 6))
    g = L.p("Objectives", "O5")
    L.objective(5, "Crane: set the three beams on the yellow marks", placement_spots(g, pivot))
    hud = canvas("Hud", 4, [text_el("Clock", (0.5, 1), (0, -100), (220, 50), "502", font=34,
                                    color=[1, 0.6, 0.3, 1])],
                 comps=[C("timedecreaser", Levelfailed="/UI/LevelFailed", txt=L.p("Hud", "Clock"))])
    L.extra.append(hud)
    L.vehicles.update({0: exc, 7: truck, 8: crane})
    L.canvas_slots.update({10: ep, 2: tp, 9: cp})
    return L


ALL = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10]
