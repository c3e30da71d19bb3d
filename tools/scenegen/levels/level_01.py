"""Level 1: First Drive.

Drive the dump truck through the three checkpoints."""

import ui_play
from terrain import GROUND
from levels.common import Level, machine

BRIEFING = ('Level 1: First Drive', 'Drive the dump truck through the three checkpoints')


def build():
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
