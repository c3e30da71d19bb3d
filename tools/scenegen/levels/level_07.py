"""Level 7: Helicopter Course.

Fly through both rings and land on the far pad; mind the red towers."""

import machines
import ui_play
from core import C, O, canvas, mesh, ov, trigger_box
from terrain import GROUND
from levels.common import arrow, Level, machine, pointer

BRIEFING = ('Level 7: Helicopter Course', 'Fly through both rings and land on the far pad; mind the red towers')


def ring(name, pos, point):
    x, y, z = pos
    red = [1, 0.85, 0.1]
    frame = [mesh("Top", (0, 7, 0), (14, 0.6, 0.6), red, emissive=True),
             mesh("Bottom", (0, -7, 0), (14, 0.6, 0.6), red, emissive=True),
             mesh("Left", (-7, 0, 0), (0.6, 14, 0.6), red, emissive=True),
             mesh("Right", (7, 0, 0), (0.6, 14, 0.6), red, emissive=True)]
    return trigger_box(name, pos, (14, 14, 6), [C("destination_reached", point=point)], kids=frame)


def build():
    L = Level(7)
    hx = -45.0
    L.machines.append(machine("machines/helicopter.json", "Helicopter", (hx, GROUND + 1.0, 0), 0, active=True))
    heli = L.p("Machines", "Helicopter")
    hp = L.p("Panels", "HeliPanel")
    L.machines[-1]["overrides"] = [ov("", "jStick", hp + "/FlightStick", component="HelicopterController")]
    L.machines.append(machines.heli_chase_cam("HeliChaseCam", heli, (hx, GROUND + 7.0, -16)))
    L.machines.append(machines.orbit_views("HeliViews", heli, (hx, GROUND + 7.8, -18.8)))
    L.panels.append(ui_play.heli_panel(hp, heli, L.p("Machines", "HeliChaseCam"), L.p("Machines", "HeliViews")))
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
    L.objective(10, "Let go of Fly early and sink onto the pad", [
        trigger_box("Checkpoint", (hx, GROUND + 3, 180), (12, 6, 12), [C("destination_reached", point=-1)]),
        mesh("Pad", (hx, GROUND + 0.03, 180), (10, 0.05, 10), [0.9, 0.9, 0.9], texture="checker", shadows=False),
        # Low over the pad: at the usual height its head sits where the
        # helicopter cruises and hides it from the chase camera just when it
        # is over the pad.
        arrow("Arrow", (hx, GROUND - 4, 180))])
    hud = canvas("Hud", 4, [
        O("Hearts", comps=[ui_play.rect((0, 1), (20, -176), (240, 60))], kids=[
            O("H%d" % i, comps=[ui_play.rect((0, 0.5), (10 + 70 * (i - 1), 0), (56, 50), pivot=(0, 0.5)),
                                C("UiImage", color=[0.95, 0.15, 0.2, 1], raycastTarget=False)])
            for i in (1, 2, 3)])],
        comps=[C("healthscript", H1=L.p("Hud", "Hearts", "H1"), H2=L.p("Hud", "Hearts", "H2"),
                 H3=L.p("Hud", "Hearts", "H3"), Defeat="/UI/Defeat")])
    L.extra.append(hud)
    # Right of the lift stick, on the drag area.
    L.compass_at = (380, 290)
    L.compass_sits_on = hp + "/DragArea"
    L.vehicles.update({3: heli})
    L.canvas_slots.update({0: hp, 10: hp})
    return L
