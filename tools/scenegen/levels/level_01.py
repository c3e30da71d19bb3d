"""Level 1: First Drive.

Drive the dump truck through the three checkpoints."""

import machines
import ui_play
from core import C, O, mesh, ov
from terrain import GROUND
from levels.common import OVERVIEW, Level, machine, rock

BRIEFING = ('Level 1: First Drive', 'Drive the dump truck through the three checkpoints')


def build():
    L = Level(1)
    start = (0, GROUND, -10)
    L.machines.append(machine("machines/tipper_truck.json", "Truck", (0, GROUND + 1.1, -10), 0, active=True))
    truck = L.p("Machines", "Truck")
    panel = L.p("Panels", "TruckPanel")
    cycle = L.p("VehicleCycle")
    L.panels.append(ui_play.truck_panel(panel, truck, extra_kids=[ui_play.machine_button(cycle)]))
    L.vehicles.update({0: truck, 7: truck})
    L.canvas_slots.update({2: panel, 3: panel, 10: panel})
    machine_yard(L, truck, panel, cycle)
    L.compass_sits_on = L.p("Panels", "YardHeliPanel", "DragArea")
    L.leg(0, "Drive through the checkpoint ahead", start, (0, GROUND, 60), 2, active=True)
    L.leg(1, "Turn left at the crossing: quarry road", (0, GROUND, 60), (-60, GROUND, 80), 3, size=(6, 8, 14))
    L.leg(2, "Drive on to the quarry gate", (-60, GROUND, 80), (-95, GROUND, 80), -1, size=(6, 8, 14))
    return L


def machine_yard(L, truck, truck_panel, cycle):
    """The depot's other machines, parked beside the truck (hidden until
    chosen). The Machine button on every panel of this level shows the next
    one with its panel, the helicopter last with the overview camera off (it
    flies with its own chase camera). The stage machine lists them too, so a
    stage change brings the player back to the truck."""
    p = lambda name: L.p("Machines", name)
    panel = lambda name: L.p("Panels", name)
    button = [ui_play.machine_button(cycle)]
    heli_set = p("HeliSet")
    L.machines += [
        machine("machines/excavator.json", "Excavator", (-9, GROUND + 0.9, -12), 0),
        machine("machines/yard_crane.json", "YardCrane", (9, GROUND + 1.1, -13), 0, cam_pitch=25,
                overrides=[ov("", "sphere", panel("YardCranePanel"), component="cranecontrols")]),
        machine("machines/drill_rig.json", "DrillRig", (-17, GROUND + 1.0, -12), 0, overrides=drill_practice(L)),
        machine("machines/road_roller.json", "Roller", (17, GROUND + 1.1, -12), 0),
        O("HeliSet", active=False, kids=[
            machine("machines/helicopter.json", "Helicopter", (0, GROUND + 1.0, -26), 0, active=True,
                    overrides=[ov("", "jStick", panel("YardHeliPanel") + "/FlightStick",
                                  component="HelicopterController")]),
            machines.heli_chase_cam("HeliChaseCam", heli_set + "/Helicopter", (0, GROUND + 7.0, -42)),
            # Inside the set, so the orbit view goes with the helicopter when
            # the cycle moves on.
            machines.orbit_views("HeliViews", heli_set + "/Helicopter", (0, GROUND + 7.8, -44.8))]),
    ]
    L.panels += [
        ui_play.with_kids(ui_play.excavator_panel(panel("YardExcavatorPanel"), p("Excavator"),
                                                  name="YardExcavatorPanel"), button),
        ui_play.with_kids(ui_play.yard_crane_panel(panel("YardCranePanel")), button),
        ui_play.with_kids(ui_play.drill_panel(panel("YardDrillPanel"), p("DrillRig"), name="YardDrillPanel"), button),
        ui_play.with_kids(ui_play.roller_panel(panel("YardRollerPanel"), name="YardRollerPanel"), button),
        ui_play.with_kids(ui_play.heli_panel(panel("YardHeliPanel"), heli_set + "/Helicopter", heli_set + "/HeliChaseCam",
                                             heli_set + "/HeliViews", name="YardHeliPanel"), button),
    ]
    order = [(truck, truck_panel), (p("Excavator"), panel("YardExcavatorPanel")),
             (p("YardCrane"), panel("YardCranePanel")), (p("DrillRig"), panel("YardDrillPanel")),
             (p("Roller"), panel("YardRollerPanel")), (heli_set, panel("YardHeliPanel"))]
    fields = {"maincamera": OVERVIEW}
    for i, (v, k) in enumerate(order):
        fields["vehicle%d" % (i + 1)] = v
        fields["canvas%d" % (i + 1)] = k
    L.extra.append(O("VehicleCycle", comps=[C("shift_controller", **fields)]))
    # Entries the level's stages do not use: hidden at every stage change.
    for slot, (v, k) in zip((1, 2, 3, 4, 5), order[1:]):
        L.vehicles[slot] = v
    for slot, (v, k) in zip((0, 1, 4, 5, 6), order[1:]):
        L.canvas_slots[slot] = k


def drill_practice(L):
    """Three boulders ahead of the yard's drill rig to practise on: drilled,
    they break into pieces like the drill field's."""
    bit = "Mount/DrillArm/DrillBit"
    group = L.p("Props", "PracticeBoulders")
    L.props.append(O("PracticeBoulders", kids=[
        mesh("B%d" % (i + 1), (x, GROUND + 1.0, 4), (2, 2, 2), [0.45, 0.4, 0.36], collider="box", tag="rock",
             texture="rock") for i, x in enumerate([-20, -17, -14])]))
    overrides = []
    for i, x in enumerate([-20, -17, -14]):
        name = "PracticeBroken%d" % (i + 1)
        L.props.append(O(name, active=False, kids=[rock("Piece1", x - 0.5, 4.3), rock("Piece2", x + 0.5, 3.7)]))
        suffix = "" if i == 0 else str(i)
        overrides += [ov(bit, "Enable_Rock" + suffix, L.p("Props", name), component="enable_particle_system"),
                      ov(bit, "dis_Rock" + suffix, group + "/B%d" % (i + 1), component="enable_particle_system")]
    return overrides
