"""Level 10: The Full Job.

Load, haul and tip the rocks, then finish the crane work."""

import ui_play
from core import C, O, canvas, panel_bg, text_el
from terrain import GROUND
from levels.common import (HAUL_TO_PAD, QUARRY, arrow, beams, crane_site, delivery, dump_pad, dump_pad_ease_off, Level,
                           magnet_lamp, placement_spots, pointer, quarry_loading)

BRIEFING = ('Level 10: The Full Job', 'Load, haul and tip the rocks, then finish the crane work')


def build():
    L = Level(10)
    exc, truck = quarry_loading(L)
    dump_pad(L, 4)
    crane, pivot = crane_site(L, active=False)
    ep, tp, cp = L.p("Panels", "ExcavatorPanel"), L.p("Panels", "TruckPanel"), L.p("Panels", "CranePanel")
    L.panels += [ui_play.excavator_panel(ep, exc), ui_play.truck_panel(tp, truck), ui_play.crane_panel(cp, crane)]
    L.objective(0, "Load 3 rocks onto the parked truck", [
        arrow("Arrow", (QUARRY[0] + 5.6, GROUND + 3, QUARRY[1]))], active=True,
        count=(L.p("Props", "ParkedTruck", "LoadBox"), "addrocks", "e", "Rocks on the truck: {} / 3"))
    L.objective(2, HAUL_TO_PAD, [
        pointer("Pointer", (QUARRY[0] + 18, GROUND + 4.5, QUARRY[1]), L.p("Props", "DumpPad")), dump_pad_ease_off()],
        count=(L.p("Props", "DumpPad"), "droprockcount", "count", "Rocks on the pad: {} / 3"))
    L.objective(3, "Crane: lift the crate onto the green pad", delivery(pivot, 6, beams(L), lamp=magnet_lamp(crane)))
    g = L.p("Objectives", "O5")
    L.objective(5, "Crane: set the three beams on the yellow marks", placement_spots(g, pivot, lamp=magnet_lamp(crane)),
                count=(g + "/Spot1", "rendrerenable", "e", "Beams set: {} / 3"))
    hud = canvas("Hud", 4, [panel_bg("ClockPlate", [0, 0, 0, 0.45], anchor=(0.5, 1), pos=(0, -145), size=(110, 46),
                                     raycast=False),
                            text_el("Clock", (0.5, 1), (0, -145), (110, 46), "502", font=34,
                                    color=[1, 0.6, 0.3, 1])],
                 comps=[C("timedecreaser", Levelfailed="/UI/LevelFailed", txt=L.p("Hud", "Clock"))])
    L.extra.append(hud)
    L.vehicles.update({0: exc, 7: truck, 8: crane})
    L.canvas_slots.update({10: ep, 2: tp, 9: cp})
    return L
