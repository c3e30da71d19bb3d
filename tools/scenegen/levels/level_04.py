"""Level 4: Drill Field.

Drill the boulders, then clear the broken rocks into the bin."""

import ui_play
from core import C, O, mesh, ov, trigger_box
from terrain import GROUND
from levels.common import arrow, Level, machine, pointer, ring_point, rock

BRIEFING = ('Level 4: Drill Field', 'Drill the boulders, then clear the broken rocks into the bin')


def build():
    L = Level(4)
    rig = L.p("Machines", "DrillRig")
    exc = L.p("Machines", "Excavator")
    bit = "Mount/DrillArm/DrillBit"
    boulders = L.p("Props", "Boulders")
    broken = [L.p("Props", "Broken%d" % k) for k in (1, 2, 3)]
    L.machines.append(machine("machines/drill_rig.json", "DrillRig", (0, GROUND + 1.1, 118), 0, active=True,
                              overrides=[
                                  ov(bit, "Enable_Rock", broken[0], component="enable_particle_system"),
                                  ov(bit, "dis_Rock", boulders + "/B1", component="enable_particle_system"),
                                  ov(bit, "Enable_Rock1", broken[1], component="enable_particle_system"),
                                  ov(bit, "dis_Rock1", boulders + "/B2", component="enable_particle_system"),
                                  ov(bit, "Enable_Rock2", broken[2], component="enable_particle_system"),
                                  ov(bit, "dis_Rock2", boulders + "/B3", component="enable_particle_system")]))
    centre = (8.0, 146.0)
    L.machines.append(machine("machines/excavator.json", "Excavator", (centre[0], GROUND + 0.9, centre[1]), 0,
                              overrides=[ov("Upper/Boom/Bucket/BucketRock", "tag", "rock")]))
    L.props.append(O("Boulders", kids=[
        mesh("B%d" % (i + 1), (x, GROUND + 1.0, 140), (2, 2, 2), [0.45, 0.4, 0.36], collider="box", tag="rock",
             texture="rock") for i, x in enumerate([-3, 0, 3])]))
    yaws = [190, 210, 230, 250, 270, 290]
    for k in range(3):
        pieces = []
        for j in range(2):
            x, z = ring_point(centre, 5.3, yaws[2 * k + j])
            pieces.append(rock("Piece%d" % (j + 1), x, z))
        L.props.append(O("Broken%d" % (k + 1), active=False, kids=pieces))
    dp, ep = L.p("Panels", "DrillPanel"), L.p("Panels", "ExcavatorPanel")
    L.panels += [ui_play.drill_panel(dp, rig), ui_play.excavator_panel(ep, exc)]
    o0 = L.objective(0, "Drive the drill rig to the boulders, switch the drill on and drill", [
        arrow("Arrow", (0, GROUND + 2, 140)),
        # 5 m ahead of the rig's start: at 8 m it sat under the chase camera
        # for the whole drilling (the rig stops 18 m on).
        pointer("Pointer", (0, GROUND + 4, 123), boulders + "/B2")], active=True,
        count=(rig + "/" + bit, "enable_particle_system", "f", "Drilled: {} / 100"))
    bx, bz = ring_point(centre, 5.6, 90)
    g7 = L.p("Objectives", "O7")
    bin_rocks = [rock("BinRock%d" % (i + 1), bx + dx, bz + dz, tag="", r=0.35, active=False)
                 for i, (dx, dz) in enumerate([(-0.4, 0), (0.4, 0.1), (0, -0.4), (0, 0.4)])]
    o7 = L.objective(7, "Clear the broken rocks into the bin with the excavator", [
        trigger_box("Bin", (bx, GROUND + 3.2, bz), (2.4, 3.6, 2.4),
                    [C("rockdump", Enable=[g7 + "/BinRock%d" % i for i in (1, 2, 3, 4)])]),
        mesh("BinFloor", (bx, GROUND + 0.05, bz), (2.4, 0.1, 2.4), [0.3, 0.3, 0.32]),
        mesh("BinWallN", (bx, GROUND + 0.6, bz + 1.2), (2.4, 1.2, 0.1), [0.3, 0.3, 0.32]),
        mesh("BinWallS", (bx, GROUND + 0.6, bz - 1.2), (2.4, 1.2, 0.1), [0.3, 0.3, 0.32]),
        mesh("BinWallE", (bx + 1.2, GROUND + 0.6, bz), (0.1, 1.2, 2.4), [0.3, 0.3, 0.32]),
        arrow("Arrow", (bx, GROUND + 1.2, bz)),
    ] + bin_rocks, count=(g7 + "/Bin", "rockdump", "Rocks", "Rocks in the bin: {} / 3"))
    L.props.append(O("DrillFollowUp", comps=[C("enable_particle_system", tdriller=True, Exc_enable=exc,
                                               Drill_disable=rig, Canvas_enable=ep, Canvas_disable=dp,
                                               disable_mis=o0, enable_mis=o7)],
                     kids=[O("Dust", active=False)]))
    L.leg(1, "Drive the excavator back to the depot", (centre[0], GROUND, centre[1] - 6), (0, GROUND, 20), -1)
    L.vehicles.update({0: exc, 1: rig})
    L.canvas_slots.update({10: dp, 1: dp, 3: ep})
    return L
