"""Level 8: Against the Clock.

Reach the four checkpoints before the clock runs out."""

import ui_play
from core import C, panel_bg, text_el
from terrain import GROUND
from levels.common import Level, machine

BRIEFING = ('Level 8: Against the Clock', 'Reach the four checkpoints before the clock runs out')


def build():
    L = Level(8)
    L.machines.append(machine("machines/tipper_truck.json", "Truck", (0, GROUND + 1.1, -20), 180, active=True))
    truck = L.p("Machines", "Truck")
    tp = L.p("Panels", "TimedTruckPanel")
    # The clock on a dark plate: the checkpoint's yellow beam runs up behind it.
    plate = panel_bg("ClockPlate", [0, 0, 0, 0.45], anchor=(0.5, 1), pos=(0, -100), size=(160, 46), raycast=False)
    clock = text_el("Clock", (0.5, 1), (0, -100), (160, 46), "240:00", font=34, color=[1, 0.4, 0.3, 1])
    # A race: nothing to tip, so no bed stick over the road ahead.
    L.panels.append(ui_play.truck_panel(tp, truck, name="TimedTruckPanel", extra_kids=[plate, clock], extra_comps=[
        C("challange_canvas", time=240, realtime=tp + "/Clock", Defeat="/UI/TimeUp")], tip_stick=False))
    # The first checkpoint covers the junction and its corners (30 x 30): as
    # wide as the crossing only, a truck that slowed for the T and turned right
    # a little early went round its corner over the grass. The others span the
    # road and the level verges either side (30 m across): a racer who has run
    # wide drives on beside the asphalt, and a box as wide as the asphalt let
    # the truck go by the beam.
    legs = [(0, (0, GROUND, -20), (0, GROUND, -80), 10, "Race south to the gravel road", (30, 8, 30)),
            (8, (0, GROUND, -80), (-80, GROUND, -80), 3, "Race west to the gravel pit", (10, 8, 30)),
            (2, (-80, GROUND, -80), (0, GROUND, -40), 5, "Back east, then north up the main road", (30, 8, 10)),
            (4, (0, GROUND, -40), (80, GROUND, 0), -1, "North to the depot, then east to the finish", (10, 8, 30))]
    for slot, start, target, point, text, size in legs:
        L.leg(slot, text, start, target, point, size=size, active=(slot == 0))
    L.vehicles.update({7: truck})
    L.canvas_slots.update({2: tp, 10: tp})
    return L
