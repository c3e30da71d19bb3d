"""Level 6: New Road.

Roll the three sections of the new west road."""

import machines
import ui_play
from core import C, add, mesh, rotate_yaw, trigger_box
from terrain import GROUND
from levels.common import arrow, Level, machine, pointer

BRIEFING = ('Level 6: New Road', 'Roll the three sections of the new west road')


def build():
    L = Level(6)
    L.machines.append(machine("machines/road_roller.json", "Roller", (-20, GROUND + 1.1, -30), -90, active=True))
    roller = L.p("Machines", "Roller")
    start = add((-20, GROUND + 1.1, -30), rotate_yaw(machines.FOLLOW_POINT, -90))
    L.machines.append(machines.follow_views("RollerViews", roller + "/FollowPoint", roller + "/CamTarget", start, -90))
    rp = L.p("Panels", "RollerPanel")
    L.panels.append(ui_play.roller_panel(rp, roller, L.p("Machines", "RollerViews")))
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
                                 pointer("Pointer", (starts[k] - 9, GROUND + 4, -30), g + "/SectionEnd")],
                    active=(slot == 0))
    L.vehicles.update({8: roller})
    L.canvas_slots.update({9: rp, 10: rp})
    return L
