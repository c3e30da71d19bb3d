"""Level 9: Mountain Haul.

Drive to the mountain road, switch to the mountain truck and climb to the summit."""

import ui_play
from core import C, O, ov, trigger_box
from terrain import GROUND
from levels.common import OVERVIEW, arrow, ground, Level, machine, pointer

BRIEFING = ('Level 9: Mountain Haul', 'Drive to the mountain road, switch to the mountain truck and climb to the summit')


def build():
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
        # The halfway checkpoint comes with the mountain truck: in the start
        # group the first truck could drive round the gate (the ground beside
        # the road is flat) and request the mountain stage, whose truck would
        # still be hidden with its set. Listed as an objective entry, so the
        # stage it requests hides it (a checkpoint still overlapping the
        # re-shown truck would request the stage again).
        O("MountainLeg", kids=[
            trigger_box("Halfway", (150, ground(150, 80) + 4, 80), (14, 8, 6), [C("destination_reached", point=10)],
                        kids=[arrow("Arrow", (0, -4, 0))])]),
        O("ViewRig", pos=rig, scale=0.01, kids=[
            O("MountainView", euler=(30.96, 36.87, 0), comps=[
                C("Camera", depth=3, viewportX=0.37, viewportY=0.55, viewportW=0.26, viewportH=0.3, farClip=600)])]),
    ]))
    L.panels.append(ui_play.truck_panel(mp, mtruck, name="MountainPanel"))
    L.compass_first.append(mset + "/MountainLeg/Halfway/Arrow")
    # The start banner stays up after the switch to the mountain truck (the
    # halfway checkpoint brings the next one), so it names both legs.
    L.objective(0, "Drive east to the mountain road, then north up the ramp", [
        trigger_box("MountainGate", (144, GROUND + 3, 0), (6, 6, 14), [
            C("mountain_enter", mountcanvas=mp, mounttransport=mset, camera=mset + "/ViewRig/MountainView",
              Disable=L.p("Machines", "TruckSet"))]),
        arrow("Arrow", (144, GROUND, 0)),
        pointer("Pointer", (22, GROUND + 4, 0), L.p("Objectives", "O0", "MountainGate"))], active=True)
    L.leg(8, "Climb to the summit", (150, ground(150, 80), 80), (150, ground(150, 160), 160), -1, size=(14, 8, 14))
    L.objective_slots[9] = mset + "/MountainLeg"
    L.vehicles.update({1: truck, 7: mtruck})
    L.canvas_slots.update({10: tp, 2: mp})
    L.cams = [OVERVIEW, OVERVIEW, mset + "/ViewRig/MountainView"]
    return L
