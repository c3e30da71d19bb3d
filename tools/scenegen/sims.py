"""Sim scripts for tests/fixtures/levels/: each loads the play scene for one
level and checks what its loader and briefing did; levels 1 to 6 and 9 also
play their first stages with the controls."""

import levels

START = {
    1: ("Machines/Truck", "Panels/TruckPanel"),
    2: ("Machines/Excavator", "Panels/ExcavatorPanel"),
    3: ("Machines/Crane", "Panels/CranePanel"),
    4: ("Machines/DrillRig", "Panels/DrillPanel"),
    5: ("Machines/Truck", "Panels/TruckPanel"),
    6: ("Machines/Roller", "Panels/RollerPanel"),
    7: ("Machines/Helicopter", "Panels/HeliPanel"),
    8: ("Machines/Truck", "Panels/TimedTruckPanel"),
    9: ("Machines/TruckSet/Truck", "Machines/TruckSet/TruckPanel"),
    10: ("Machines/Excavator", "Panels/ExcavatorPanel"),
}

# Machines of the level that start hidden.
HIDDEN = {
    2: ["Machines/Truck"],
    4: ["Machines/Excavator"],
    9: ["Machines/MountainSet"],
    10: ["Machines/Truck", "Machines/Crane"],
}


def q(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def setup(n):
    up, low = levels.BRIEFINGS[n]
    root = "/Levels/L%d" % n
    machine, panel = START[n]
    lines = [
        "# Level %d: the play scene sets itself up for the stored level." % n,
        "pref set levelseleted %d" % n,
        "load GamePlay",
        "frames 2",
        "expect shared Level_Selected_Param %d" % n,
        "expect shared textupper %s" % q(up),
        "expect shared textlower %s" % q(low),
        "expect active %s true" % root,
        "expect active %s/StageMachine true" % root,
        "expect active /Briefings/Briefing%d true" % n,
        "expect active /UI/Briefing true",
        "expect field /UI/Briefing/Card/Upper UiText.text %s" % q(up),
        "expect field /UI/Briefing/Card/Lower UiText.text %s" % q(low),
        "expect active /UI/Loading false",
        "expect active %s/%s true" % (root, machine),
        "expect active %s/%s true" % (root, panel),
        "expect active %s/Objectives/O0 true" % root,
        "expect active /UI/LevelComplete false",
        "expect shared health 3",
    ]
    for h in HIDDEN.get(n, []):
        lines.append("expect active %s/%s false" % (root, h))
    for m in range(1, 11):
        if m == n:
            continue
        lines.append("expect active /Levels/L%d false" % m)
        lines.append("expect own /Loaders/Loader%d false" % m)
        lines.append("expect own /Briefings/Briefing%d false" % m)
    lines += ["press /UI/Briefing/Card/OK", "frames 1", "expect active /UI/Briefing false", ""]
    return lines


def excavator_load(root, rock_yaws, target_yaw):
    """Turns to each rock, scoops it, turns to the target and drops it there."""
    lines = []
    heading = 0
    for a in rock_yaws:
        d = a - heading
        if d:
            lines += ["axis joy H2 %d" % (1 if d > 0 else -1), "frames %d" % (abs(d) * 2), "axis joy H2 0"]
        lines += ["axis joy V2 -1", "frames 40", "axis joy V2 1", "frames 40", "axis joy V2 0",
                  "expect active %s/Machines/Excavator/Upper/Boom/Bucket/BucketRock true" % root]
        d = target_yaw - a
        lines += ["axis joy H2 %d" % (1 if d > 0 else -1), "frames %d" % (abs(d) * 2), "axis joy H2 0", "frames 3",
                  "expect active %s/Machines/Excavator/Upper/Boom/Bucket/BucketRock false" % root]
        heading = target_yaw
    return lines


PLAY = {
    1: [
        "# Stage 2 at the first checkpoint: the truck and its panel are shown again.",
        "down /Levels/L1/Panels/TruckPanel/Gas",
        "wait 6",
        "expect active /Levels/L1/Objectives/O1 true",
        "expect active /Levels/L1/Objectives/O0 false",
        "expect active /Levels/L1/Machines/Truck true",
        "expect active /Levels/L1/Panels/TruckPanel true",
        "expect shared objective_changer 0",
    ],
    2: ["# Three rocks from the excavator onto the parked truck; 2 s later stage 3."]
    + excavator_load("/Levels/L2", [0, 20, 40], 90) + [
        "expect own /Levels/L2/Machines/Truck/Rock3 true",
        "# The count under the banner follows the truck's loading box.",
        "frames 1",
        "expect field /Levels/L2/Objectives/O0/Banner/Count/Text UiText.text \"Rocks on the truck: 3 / 3\"",
        "wait 2.2",
        "expect active /Levels/L2/Machines/Truck true",
        "expect active /Levels/L2/Machines/Excavator false",
        "expect active /Levels/L2/Panels/TruckPanel true",
        "expect active /Levels/L2/Panels/ExcavatorPanel false",
        "expect active /Levels/L2/Props/ParkedTruck false",
        "expect active /Levels/L2/Objectives/O2 true",
        "# Loaded facing east along the north road: with the gas held it stays on the",
        "# road and the rocks ride on the bed (facing north across the road, a person's",
        "# first turn ran onto the rising grass and the rocks rolled out of the bed).",
        "wait 1",
        "expect position /Levels/L2/Machines/Truck/Rock1 -95.1 11.7 80.0 ~0.3",
        "down /Levels/L2/Panels/TruckPanel/Gas",
        "wait 5",
        "up /Levels/L2/Panels/TruckPanel/Gas",
        "wait 5",
        "expect inside /Levels/L2/Machines/Truck -60 9 77 90 13 83",
        "expect inside /Levels/L2/Machines/Truck/Rock1 -60 11 77 90 14 83",
        "expect inside /Levels/L2/Machines/Truck/Rock2 -60 11 77 90 14 83",
        "expect inside /Levels/L2/Machines/Truck/Rock3 -60 11 77 90 14 83",
        "# Tipped, the bed lets them slide out behind the truck onto the road.",
        "axis joy V2 1",
        "wait 2.5",
        "axis joy V2 0",
        "wait 2",
        "expect local-euler /Levels/L2/Machines/Truck/Bed 303 0 0 ~1",
        "expect inside /Levels/L2/Machines/Truck/Rock1 -65 9.5 76 90 11 84",
    ],
    3: [
        "# Slew to the crate, lower the magnet onto it, lift and slew to the pad: stage 4.",
        "axis joy H3 1", "steps 900", "axis joy H3 0",
        "axis joy V3 -1", "steps 130", "axis joy V3 0", "steps 5",
        "expect active /Levels/L3/Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/HookLamp true",
        "expect active /Levels/L3/Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/Crate true",
        "axis joy V3 1", "steps 130", "axis joy V3 0",
        "axis joy H3 1", "steps 900", "axis joy H3 0", "steps 5",
        "expect own /Levels/L3/Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/Crate false",
        "# The magnet's lamp goes out with the crate, and lights again with a beam.",
        "expect active /Levels/L3/Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/HookLamp false",
        "expect active /Levels/L3/Objectives/O3 true",
        "expect active /Levels/L3/Objectives/O0 false",
        "# The first beam onto the first mark: the spot counts it and the release box takes it.",
        "axis joy H3 1", "steps 900", "axis joy H3 0",
        "axis joy V4 -1", "steps 100", "axis joy V4 0",
        "axis joy V3 -1", "steps 170", "axis joy V3 0", "steps 3",
        "expect active /Levels/L3/Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/Beam1 true",
        "expect active /Levels/L3/Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/HookLamp true",
        "axis joy V3 1", "steps 170", "axis joy V3 0",
        "axis joy H3 1", "steps 900", "axis joy H3 0",
        "axis joy V4 1", "steps 200", "axis joy V4 0",
        "axis joy V3 -1", "steps 170", "axis joy V3 0", "steps 3",
        "expect active /Levels/L3/Objectives/O3/Mark1 false",
        "frames 1",
        "expect field /Levels/L3/Objectives/O3/Banner/Count/Text UiText.text \"Beams set: 1 / 3\"",
        "expect own /Levels/L3/Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/Beam1 false",
        "expect active /Levels/L3/Machines/Crane/Arm/Rail/Hook/Cord/MagnetParent/Magnet/HookLamp false",
        "expect log \"count : 0\"",
        "expect active /UI/LevelComplete false",
    ],
    4: [
        "# Drive up to the boulders, drill: the rocks break and the excavator takes over.",
        "down /Levels/L4/Panels/DrillPanel/Gas", "wait 3", "up /Levels/L4/Panels/DrillPanel/Gas", "wait 3",
        "press /Levels/L4/Panels/DrillPanel/DrillOn", "frames 2",
        "axis joy V2 -1", "frames 120", "axis joy V2 0",
        "wait 3",
        "expect active /Levels/L4/Props/Broken1 true",
        "expect active /Levels/L4/Props/Boulders/B2 false",
        "wait 2",
        "expect active /Levels/L4/Machines/Excavator true",
        "expect active /Levels/L4/Machines/DrillRig false",
        "expect active /Levels/L4/Panels/ExcavatorPanel true",
        "expect active /Levels/L4/Panels/DrillPanel false",
        "expect active /Levels/L4/Objectives/O7 true",
        "expect active /Levels/L4/Objectives/O0 false",
        "# One broken rock into the bin.",
    ] + excavator_load("/Levels/L4", [-90], 90) + [
        "expect own /Levels/L4/Objectives/O7/BinRock1 true",
        "frames 1",
        "expect field /Levels/L4/Objectives/O7/Banner/Count/Text UiText.text \"Rocks in the bin: 1 / 3\"",
        "expect shared textupper \"Bring Next Rock\"",
    ],
    5: [
        "# The loaded gravel hangs on the bed; driven into the pour pit it stays there,",
        "# and the tipped bed lifts it into the pour volume, which releases and counts it.",
        "wait 1",
        "expect active /Levels/L5/Machines/Truck/Bed/Catcher/G001 true",
        "expect active /Levels/L5/Machines/Truck/Bed/Catcher/G182 true",
        "down /Levels/L5/Panels/TruckPanel/Gas", "wait 8.36", "up /Levels/L5/Panels/TruckPanel/Gas",
        "wait 1",
        "down /Levels/L5/Panels/TruckPanel/Reverse", "wait 1", "up /Levels/L5/Panels/TruckPanel/Reverse",
        "wait 3",
        "expect active /Levels/L5/Machines/Truck/Bed/Catcher/G001 true",
        "expect active /Levels/L5/Objectives/O0 true",
        "axis joy V2 1", "wait 3", "axis joy V2 0", "wait 3",
        "expect active /G085 true",
        "expect active /Levels/L5/Objectives/O4 true",
        "expect active /Levels/L5/Objectives/O0 false",
    ],
    6: [
        "# Rolling the first section: stage 4 and asphalt on section 1.",
        "down /Levels/L6/Panels/RollerPanel/Gas", "axis joy V2 0.5", "wait 6",
        "expect active /Levels/L6/Props/Asphalt1 true",
        "expect active /Levels/L6/Props/Gravel1 false",
        "expect active /Levels/L6/Objectives/O3 true",
        "expect active /Levels/L6/Machines/Roller/RollProbe true",
        "# Sections 2 and 3 further west; the last one completes the level and unlocks the next.",
        "down /Levels/L6/Panels/RollerPanel/Gas", "wait 5",
        "expect active /Levels/L6/Props/Asphalt2 true",
        "expect active /Levels/L6/Objectives/O5 true",
        "down /Levels/L6/Panels/RollerPanel/Gas", "wait 5",
        "expect active /Levels/L6/Props/Asphalt3 true",
        "expect active /UI/LevelComplete true",
        "expect active /Levels/L6/Machines/Roller false",
        "expect active /Cameras/Overview true",
        "expect pref level_completed 2",
        "expect ad hide",
        "press /UI/LevelComplete/Dim/Card/Next",
        "frames 3",
        "expect pref levelseleted 2",
        "expect shared next_level 2",
        "expect ad interstitial 2",
        "expect scene GamePlay",
        "frames 2",
        "expect active /Levels/L2 true",
    ],
    9: [
        "# East to the mountain gate: the mountain truck and its panel take over.",
        "down /Levels/L9/Machines/TruckSet/TruckPanel/Gas", "wait 9",
        "expect active /Levels/L9/Machines/MountainSet true",
        "expect active /Levels/L9/Machines/TruckSet false",
        "expect active /Levels/L9/Panels/MountainPanel true",
        "expect position /Levels/L9/Machines/MountainSet/ViewRig/MountainView 120 50 60 ~0.01",
        "down /Levels/L9/Panels/MountainPanel/Gas", "wait 6",
        "expect active /Levels/L9/Objectives/O8 true",
        "expect active /Levels/L9/Objectives/O0 false",
        "down /Levels/L9/Panels/MountainPanel/Gas", "wait 10",
        "expect active /UI/LevelComplete true",
        "expect pref level_completed 2",
    ],
}


def script(n):
    return "\n".join(setup(n) + PLAY.get(n, [])) + "\n"
