"""Level 2: Quarry Loading.

Load three rocks onto the truck, then tip them at the dump point."""

import ui_play
from terrain import GROUND
from levels.common import HAUL_TO_PAD, QUARRY, arrow, dump_pad, dump_pad_ease_off, Level, pointer, quarry_loading

BRIEFING = ('Level 2: Quarry Loading', 'Load three rocks onto the truck, then tip them at the dump point')


def build():
    L = Level(2)
    exc, truck = quarry_loading(L)
    dump_pad(L, -1)
    ep, tp = L.p("Panels", "ExcavatorPanel"), L.p("Panels", "TruckPanel")
    L.panels += [ui_play.excavator_panel(ep, exc), ui_play.truck_panel(tp, truck)]
    L.vehicles.update({0: exc, 7: truck})
    L.canvas_slots.update({10: ep, 2: tp})
    L.objective(0, "Load 3 rocks onto the parked truck", [
        arrow("Arrow", (QUARRY[0] + 5.6, GROUND + 3, QUARRY[1]))], active=True,
        count=(L.p("Props", "ParkedTruck", "LoadBox"), "addrocks", "e", "Rocks on the truck: {} / 3"))
    L.objective(2, HAUL_TO_PAD, [
        pointer("Pointer", (QUARRY[0] + 18, GROUND + 4.5, QUARRY[1]), L.p("Props", "DumpPad")), dump_pad_ease_off()],
        count=(L.p("Props", "DumpPad"), "droprockcount", "count", "Rocks on the pad: {} / 3"))
    return L
