"""Which model node draws which part of the machines and props.

The generator builds every machine and prop from primitive boxes and
colliders; this pass, run on each file just before it is written, adds a
MeshRenderer to the objects that pivot (a machine's root, its bed, boom,
bucket, rotors, drums, tyres) naming the model node drawn there, and lists
the primitive boxes that node stands in for. The boxes keep their
colliders and their Renderers (which a missing model falls back on); the
renderer leaves them out of the picture while the model draws. Nothing
else of the tree changes, so object paths, references and the simulation
stay as they were.
"""

import re

TRUCK = "models/tipper_truck.glb"
EXCAVATOR = "models/excavator.glb"
CRANE = "models/mobile_crane.glb"
DRILL = "models/drill_rig.glb"
ROLLER = "models/road_roller.glb"
HELI = "models/helicopter.glb"
PROPS = "models/site_props.glb"

def tyres(*wheels):
    return [(w + "/Tyre", TRUCK, "Tyre", [w + "/Tyre"]) for w in wheels]


TYRES = tyres("FR", "FL", "BR", "BL")
TRUCK_BODY = ["Chassis", "Cab", "Windscreen", "Bumper"]
TRUCK_BED = ["Bed/" + p for p in ("Floor", "WallL", "WallR", "WallF", "Guard")]

# Per prefab file: (object path under the root, model, node, stand-ins under the root).
MACHINES = {
    "machines/tipper_truck.json": [
        ("", TRUCK, "Body", TRUCK_BODY),
        ("Bed", TRUCK, "Bed", TRUCK_BED),
    ] + TYRES + tyres("ExtraR1", "ExtraL1", "ExtraR2", "ExtraL2"),
    "machines/parked_truck.json": [
        ("", TRUCK, "Body", TRUCK_BODY),
        ("Bed", TRUCK, "Bed", TRUCK_BED),
    ] + [(w, TRUCK, "Tyre", [w]) for w in ("WheelFR", "WheelFL", "WheelBR", "WheelBL")],
    "machines/excavator.json": [
        ("", EXCAVATOR, "Base", ["Base", "TrackL", "TrackR"]),
        ("Upper", EXCAVATOR, "Upper", ["Upper/" + p for p in ("Turntable", "House", "Cab", "Window", "Counterweight")]),
        ("Upper/Boom", EXCAVATOR, "Boom", ["Upper/Boom/BoomMesh", "Upper/Boom/Piston"]),
        ("Upper/Boom/Bucket", EXCAVATOR, "Bucket", ["Upper/Boom/Bucket/BucketMesh", "Upper/Boom/Bucket/Teeth"]),
    ],
    "machines/mobile_crane.json": [
        ("", CRANE, "Carrier", ["Chassis", "Deck", "Cab", "Windscreen", "OutriggerF", "OutriggerB"]),
        ("Arm", CRANE, "Arm", ["Arm/" + p for p in ("Turntable", "Mast", "Jib", "CounterJib", "Counterweight")]),
        ("Arm/Rail/Hook", CRANE, "Trolley", ["Arm/Rail/Hook/Trolley"]),
        ("Arm/Rail/Hook/Cord", CRANE, "Cable", ["Arm/Rail/Hook/Cord/CordMesh"]),
        ("Arm/Rail/Hook/Cord/MagnetParent/Magnet", CRANE, "Magnet",
         ["Arm/Rail/Hook/Cord/MagnetParent/Magnet/MagnetMesh"]),
    ] + TYRES,
    # The yard crane's jib is lower than the model's: only its carrier and
    # tyres are drawn from the model.
    "machines/yard_crane.json": [
        ("", CRANE, "Carrier", ["Chassis", "Deck", "Cab", "Windscreen", "OutriggerF", "OutriggerB"]),
    ] + TYRES,
    "machines/drill_rig.json": [
        ("", DRILL, "Carrier", ["Chassis", "Cab", "Engine", "MastBase"]),
        ("Mount/DrillArm", DRILL, "DrillArm", ["Mount/DrillArm/ArmMesh"]),
        ("Mount/DrillArm/BitSpin", DRILL, "BitHot", ["Mount/DrillArm/BitSpin/Bit"]),
        ("Mount/DrillArm/BitIdle", DRILL, "Bit", ["Mount/DrillArm/BitIdle/Bit"]),
    ] + TYRES,
    "machines/road_roller.json": [
        ("", ROLLER, "Frame", ["Frame", "Seat", "Canopy", "PostL", "PostR"]),
        ("FrontFrame/Drum", ROLLER, "Drum", ["FrontFrame/Drum/DrumMesh"]),
        ("RearDrum", ROLLER, "RearDrum", ["RearDrum/DrumMesh"]),
    ],
    "machines/helicopter.json": [
        ("", HELI, "Fuselage", ["Cabin", "Nose", "Tail", "Fin", "Mast", "SkidL", "SkidR"]),
        ("Rotors/MainRotor", HELI, "MainRotor", ["Rotors/MainRotor/" + p for p in ("BladeA", "BladeB")]),
        ("Rotors/TailRotor", HELI, "TailRotor", ["Rotors/TailRotor/Blade"]),
    ],
}

# Props anywhere: (name pattern, primitive mesh kind, node, keep the box's colour as paint).
# Each stands in for its own object's box, sized by the object's scale.
PROP_RULES = [
    (r"Cone\d+$", "Cylinder", "Cone", False),
    (r"Container\d+$", "Box", "Container", True),
    (r"SiteOffice$", "Box", "Hut", False),
    (r"CraneYardShed$", "Box", "Shed", False),
    (r"Silo$", "Cylinder", "Silo", False),
    (r"RockPile\d+$", "Sphere", "RockPile", False),
    (r"Crate$", "Box", "Crate", False),
    (r"Beam\d+$", "Box", "Beam", True),
    (r"DumpPad$", "Box", "Pad", False),
    (r"Bin$", "Box", "Hopper", False),
    (r"B\d+$", "Box", "Rock", False),
]


def _renderer(obj):
    for c in obj.get("components", []):
        if c.get("type") == "Renderer":
            return c.get("fields", {})
    return None


def _mesh_renderer(model, node, replaces, paint=None):
    f = {"model": model, "node": node}
    if paint is not None:
        f["paint"] = list(paint[:3]) + [1]
    f["replaces"] = replaces
    return {"type": "MeshRenderer", "fields": f}


def _prop_for(obj):
    """The prop node an object's own box becomes, with its paint, or None."""
    r = _renderer(obj)
    if r is None:
        return None
    kind = r.get("mesh", "Box")
    if r.get("texture") == "rock" and kind in ("Sphere", "Box") and not re.match(r"RockPile\d+$", obj["name"]):
        return "Rock", None
    for pattern, want, node, keep_paint in PROP_RULES:
        if re.match(pattern, obj["name"]) and kind == want:
            return node, (r.get("color") if keep_paint else None)
    return None


def _find(root, rel):
    o = root
    for name in [p for p in rel.split("/") if p]:
        o = next((k for k in o.get("children", []) if k.get("name") == name), None)
        if o is None:
            raise KeyError(rel)
    return o


def _dress_props(obj, path, ref):
    """Walks one tree; `ref(path)` writes a reference to the object at `path`."""
    if "prefab" not in obj:
        prop = _prop_for(obj)
        if prop:
            node, paint = prop
            obj.setdefault("components", []).append(_mesh_renderer(PROPS, node, [ref(path)], paint))
    for k in obj.get("children", []):
        _dress_props(k, path + [k["name"]], ref)


def dress(rel, tree):
    """Adds the model renderers to one generated file; returns the tree."""
    if "objects" in tree:  # a scene: references start at its top
        for top in tree["objects"]:
            _dress_props(top, [top["name"]], lambda p: "./" + "/".join(p))
        return tree
    # A prefab: references start at its root object.
    for path, model, node, replaces in MACHINES.get(rel, []):
        obj = _find(tree, path)
        for r in replaces:
            _find(tree, r)  # a renamed part fails the generator here, not silently in the game
        obj.setdefault("components", []).append(_mesh_renderer(model, node, ["./" + r for r in replaces]))
    _dress_props(tree, [], lambda p: "./" + "/".join(p) if p else ".")
    return tree
