"""Level 3: Crane Yard.

Lift the crate onto the delivery pad, then set the three beams on their marks."""

import ui_play
from levels.common import beams, crane_site, delivery, Level, magnet_lamp, placement_spots

BRIEFING = ('Level 3: Crane Yard', 'Lift the crate onto the delivery pad, then set the three beams on their marks')


def build():
    L = Level(3)
    crane, pivot = crane_site(L, active=True)
    cp = L.p("Panels", "CranePanel")
    L.panels.append(ui_play.crane_panel(cp, crane))
    L.vehicles.update({8: crane})
    L.canvas_slots.update({9: cp, 10: cp})
    L.objective(0, "Lift the crate with the magnet onto the green pad",
                delivery(pivot, 4, beams(L), lamp=magnet_lamp(crane)), active=True)
    g = L.p("Objectives", "O3")
    L.objective(3, "Set the three beams on the yellow marks", placement_spots(g, pivot, lamp=magnet_lamp(crane)),
                count=(g + "/Spot1", "rendrerenable", "e", "Beams set: {} / 3"))
    return L
