"""Level 5: Gravel Run.

Carry the gravel to the pour pit and pour all of it."""

import ui_play
from core import C, O, add, mesh, ov, rot_y, trigger_box
from terrain import GROUND
from levels.common import arrow, ease_off_bars, Level, machine, pointer

BRIEFING = ('Level 5: Gravel Run', 'Carry the gravel to the pour pit and pour all of it')


def build():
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
    # The bin is solid, so the chase camera, which the truck pulls out from
    # under it, is kept in front of it rather than passing through it.
    L.props.append(O("Hopper", kids=[
        mesh("Bin", (bed[0], GROUND + 6.4, bed[1]), (4.0, 1.2, 2.6), [0.4, 0.42, 0.45], collider="box"),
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
    # The pour volume starts 2.4 m above the pit, over the loaded bed's top
    # layer: driving in pours nothing, only the tipped bed lifts the gravel
    # into it (a full bed emptied by driving through would leave the next
    # banner asking to tip an empty bed).
    L.objective(0, "Let go of the gas at the white bars, stop on the dark pit and tip the bed", [
        trigger_box("PourPit", (px, GROUND + 2.4 + 2.8, pz), (8, 5.6, 8), [C("Bajri_Dropper")]),
        mesh("PitMark", (px, GROUND + 0.03, pz), (8, 0.04, 8), [0.35, 0.25, 0.15], texture="gravel", shadows=False),
        arrow("Arrow", (px, GROUND, pz)),
        O("EaseOff", kids=ease_off_bars((px, pz), (90, 75, 62, 50, 39, 29, 20, 12, 6), 4.5)),
        pointer("Pointer", (tx + 12, GROUND + 4, tz), L.p("Objectives", "O0", "PourPit"))], active=True,
        count=(L.p("Objectives", "O0", "PourPit"), "Bajri_Dropper", "bajricount", "Poured: {} (125 needed)"))
    L.leg(4, "Poured: drive back to the depot", (px, GROUND, pz), (0, GROUND, -15), -1,
          size=(14, 8, 6))
    L.vehicles.update({7: truck})
    L.canvas_slots.update({2: tp, 10: tp})
    return L
