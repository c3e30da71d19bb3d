"""The machine prefabs, built from primitive meshes and colliders.

Every drivable machine is tagged "car" and carries a VehicleControl in touch
mode, its own chase camera (OrbitCam, depth 1) and, as child 0, a cabin
camera (inactive) for the view switch. References to the shared HUD markers
("/HUD/...") are resolved in the scene that uses the prefab.
"""

from core import C, O, mesh, r3

YELLOW = [0.92, 0.68, 0.1]
ORANGE = [0.9, 0.45, 0.08]
GREY = [0.45, 0.46, 0.48]
DARK = [0.12, 0.12, 0.12]
STEEL = [0.62, 0.64, 0.66]
# See-through: the cabin view looks out through it.
GLASS = [0.35, 0.55, 0.7, 0.2]
ROCK = [0.48, 0.42, 0.36]

MARKERS = {"mix": "/HUD/Mix", "miy": "/HUD/Miy", "max": "/HUD/Max", "may": "/HUD/May"}
# Where the follow views ease to, in the machine's own axes.
FOLLOW_POINT = (0, 4.5, -10)
# The magnet's plumb line, m: more than the magnet's highest hang above the
# ground under the jib (4.8 m with the line at its shortest).
PLUMB_LINE = 8.0


def clearance(pivot=None):
    """Keeps a camera out of the hills: placed after the component that moves
    the camera, it pulls the camera in towards `pivot` when the ground hides
    it and lifts it over the terrain."""
    f = {"clearance": 1.0}
    if pivot:
        f["pivot"] = pivot
    return C("GroundClearance", **f)


def orbit_cam(distance, height, pitch=20):
    """The chase camera: an orbit the player turns by dragging, brought back
    behind the machine's heading (its root: for the excavator the tracks, not
    the turning upper part) a moment after the drag, then kept out of the
    ground."""
    return O("OrbitCam", pos=(0, height, -distance), euler=(pitch, 0, 0),
             comps=[C("Camera", depth=1, fieldOfView=60, farClip=900),
                    C("MouseOrbitImproved", PlayerCamTarget="./CamTarget", distance=distance,
                      yMinLimit=-10, yMaxLimit=80, **MARKERS),
                    C("ChaseHeading", heading="."),
                    clearance("./CamTarget")])


def work_cam(name, pos, euler, fov=65, comps=None):
    """A machine's working view: child 0 of what the panel's View button
    switches, so the button swaps it with the chase camera. It draws over the
    chase camera (depth 2) while it is shown."""
    return O(name, pos=pos, euler=euler, active=False,
             comps=[C("Camera", depth=2, fieldOfView=fov, farClip=900)] + (comps or []))


def views_holder(name, cam):
    """A holder outside a machine whose child 0 is a view camera, for the
    panel's View button (the holder's empty renderer is what the button hides
    with the view)."""
    return O(name, comps=[C("Renderer", mesh="None")], kids=[cam])


def follow_views(name, target, pivot, start, yaw):
    """A target-follow camera easing onto `target` (a point behind and above a
    machine) in the physics step. It lives outside the machine: as the
    machine's child it would move with its own target and lose the easing."""
    return views_holder(name, O("FollowCam", pos=start, euler=(0, yaw, 0), active=False, comps=[
        C("Camera", depth=2, fieldOfView=65, farClip=900),
        C("FollowTargetCamera", Target=target, PositionFolowForce=4, RotationFolowForce=3),
        clearance(pivot)]))


def orbit_views(name, target, start):
    """An orbit camera round `target` from behind and above, turned by the
    joystick's look axes and brought closer or further by the scroll wheel."""
    return views_holder(name, O("OrbitView", pos=start, euler=(20, 0, 0), active=False, comps=[
        C("Camera", depth=2, fieldOfView=60, farClip=900),
        C("mouseorbitnew", target=target, distance=20, distanceMin=8, distanceMax=40, yMinLimit=-5, yMaxLimit=70),
        clearance(target)]))


def cabin_cam(pos):
    """The driver's eye, tilted a little down the road. The dashboard and the
    steering wheel hang under it, so they are drawn only while it is the view
    (outside, the cab hides where they would be)."""
    interior = [
        mesh("Dashboard", (0, -0.45, 0.65), (1.5, 0.2, 0.3), DARK, shadows=False),
        mesh("Wheel", (0, -0.33, 0.42), (0.4, 0.4, 0.04), [0.12, 0.12, 0.12], euler=(-30, 0, 0), shadows=False),
    ]
    return O("CabinCam", pos=pos, euler=(6, 0, 0), active=False,
             comps=[C("Camera", depth=2, fieldOfView=70, nearClip=0.1)], kids=interior)


def wheel(name, pos, radius, width, color=DARK, visible=True):
    kids = []
    if visible:
        kids.append(mesh("Tyre", (0, 0, 0), (radius * 2, width, radius * 2), color, kind="Cylinder",
                         euler=(0, 0, 90), texture="tyre"))
    return O(name, pos=pos, kids=kids)


def lights(rear_z, y, width):
    def lamp(name, x, color, kind="Point", intensity=0, rng=4, scale=(0.3, 0.15, 0.05), spot=None):
        lf = {"kind": kind, "intensity": intensity, "color": color, "range": rng}
        if spot:
            lf["spotAngle"] = spot
        return O(name, pos=(x, y, rear_z), scale=scale,
                 comps=[C("Light", **lf), C("Renderer", mesh="Box", color=color, emissive=True)])
    return O("Lights", kids=[
        lamp("BrakeL", -width, [1, 0.1, 0.05]),
        lamp("BrakeR", width, [1, 0.1, 0.05]),
        lamp("ReverseL", -width + 0.35, [1, 1, 0.95], scale=(0.15, 0.15, 0.05)),
        lamp("ReverseR", width - 0.35, [1, 1, 0.95], scale=(0.15, 0.15, 0.05)),
    ])


def effects(rear_z):
    return O("Effects", kids=[
        O("SkidDust", pos=(0, -0.8, rear_z), comps=[
            C("ParticleSystem", emissionEnabled=False, rateOverTime=30, style="dust", startSize=0.6)])])


def vehicle(power=120, wanted=700, steer=25, front_drive=False, back_drive=True, radius=0.4, extra=None,
            lights_=True, gears=None):
    f = {
        "controMode": "touch",
        "cam": "./OrbitCam",
        "carWheels": {
            "wheels": {"frontWheelDrive": front_drive, "frontRight": "./FR", "frontLeft": "./FL",
                       "backWheelDrive": back_drive, "backRight": "./BR", "backLeft": "./BL"},
            # A wheel of 100 kg (the controller's default is 1000): heavier
            # wheels store so much spin that letting go of the gas hardly
            # slows the machine, and it coasts on for tens of metres.
            "setting": {"Radius": radius, "Weight": 100},
        },
        "carParticles": {"brakeParticlePerfab": "./Effects/SkidDust"},
        "carSetting": {
            "carPower": power, "maxSteerAngle": steer,
            "hitGround": [
                {"tag": "dirt", "grounded": True, "brakeSound": "skid_dirt", "groundSound": "gravel_roll",
                 "brakeColor": [0.6, 0.45, 0.3]},
                # Asphalt: dust and the skid sound only when the tyres slip or brake.
                {"tag": "street", "grounded": False, "brakeSound": "skid", "groundSound": "tyre_roll",
                 "brakeColor": [0.55, 0.5, 0.45]},
            ],
        },
        "wanted_rpm_s": wanted,
    }
    if gears:
        f["carSetting"]["gears"] = gears
    if lights_:
        f["carLights"] = {"brakeLights": ["./Lights/BrakeL", "./Lights/BrakeR"],
                          "reverseLights": ["./Lights/ReverseL", "./Lights/ReverseR"]}
    if extra:
        f.update(extra)
    return C("VehicleControl", **f)


def body_comps(mass, engine="truck_engine", drag=0.05, angular=0.5):
    return [C("RigidBody", mass=mass, drag=drag, angularDrag=angular),
            C("AudioSource", clip=engine, loop=True, playOnActivate=True, volume=0.5),
            # The body's own renderer (hidden in the cabin view); the parts draw themselves.
            C("Renderer", mesh="None")]


# ---- Dump truck with a tipping bed ----------------------------------------------

def truck_parts(color, with_colliders=True):
    """Chassis, cab and the tipping bed, shared by the truck and its parked stand-in."""
    col = "box" if with_colliders else None
    bed_walls = [
        mesh("Floor", (0, 0.1, 2.0), (2.2, 0.2, 4.0), GREY, collider=col, friction=1.0),
        mesh("WallL", (-1.05, 0.55, 2.0), (0.1, 0.7, 4.0), color, collider=col),
        mesh("WallR", (1.05, 0.55, 2.0), (0.1, 0.7, 4.0), color, collider=col),
        mesh("WallF", (0, 0.6, 3.95), (2.2, 0.8, 0.1), color, collider=col),
        mesh("Guard", (0, 1.05, 4.3), (2.2, 0.1, 0.8), color),
        # Shut while the bed rests (the truck's tailgate component opens it
        # when the bed tips): pulling away hard or turning at full lock, the
        # loose rocks slid back out of an open back.
        mesh("Tailgate", (0, 0.5, -0.1), (2.2, 0.6, 0.4), color, collider=col),
    ]
    return [
        mesh("Chassis", (0, 0, 0), (2.2, 0.6, 6.0), DARK, collider=col),
        mesh("Cab", (0, 0.95, 2.15), (2.2, 1.3, 1.5), color, collider=col),
        mesh("Windscreen", (0, 1.25, 2.91), (1.9, 0.6, 0.04), GLASS),
        mesh("Bumper", (0, -0.1, 3.05), (2.3, 0.3, 0.15), STEEL),
    ], bed_walls


def truck(name="Truck", color=YELLOW):
    parts, bed = truck_parts(color)
    bed.append(O("Catcher", pos=(0, 0.6, 2.0), active=False,
                 comps=[C("BoxCollider", isTrigger=True, size=[2.0, 0.8, 3.8]), C("Bajri")]))
    rocks = []
    # The loaded rocks ride loose on the open-backed bed: towards its front
    # wall, so that pulling away at full throttle leaves them on board.
    for i, (x, z) in enumerate([(0.0, -1.7), (0.35, -0.8), (-0.3, 0.1)]):
        rocks.append(mesh("Rock%d" % (i + 1), (x, 0.8, z), (0.6, 0.55, 0.6), ROCK, collider="box", tag="droprock",
                          active=False, friction=1.0, texture="rock",
                          extra=[C("RigidBody", mass=60, angularDrag=0.2)]))
    kids = [
        cabin_cam((-0.45, 1.45, 2.2)),
        orbit_cam(13, 5),
        O("CamTarget", tag="Player", pos=(0, 1.5, 0)),
    ] + parts + [
        O("Bed", pos=(0, 0.3, -3.0), comps=[C("dumper_unloader"), C("tailgate", gate="./Bed/Tailgate")], kids=bed),
    ] + rocks + [
        wheel("FR", (1.05, -0.4, 2.2), 0.42, 0.35),
        wheel("FL", (-1.05, -0.4, 2.2), 0.42, 0.35),
        wheel("BR", (1.05, -0.4, -1.9), 0.42, 0.35),
        wheel("BL", (-1.05, -0.4, -1.9), 0.42, 0.35),
        # Two more axles (an eight-wheeler): meshes only, turned with the
        # front-right wheel, three of their tyres scrolling with the speed.
        wheel("ExtraR1", (1.05, -0.4, 1.15), 0.42, 0.35),
        wheel("ExtraL1", (-1.05, -0.4, 1.15), 0.42, 0.35),
        wheel("ExtraR2", (1.05, -0.4, -2.95), 0.42, 0.35),
        wheel("ExtraL2", (-1.05, -0.4, -2.95), 0.42, 0.35),
        lights(-3.02, 0.05, 0.9),
        effects(-1.9),
        O("SideCamera", pos=(-1.25, 1.5, 2.0), euler=(8, 195, 0), active=False,
          comps=[C("Camera", depth=3, viewportX=0.0, viewportY=0.62, viewportW=0.18, viewportH=0.2, mirror=True)]),
        O("SideCamera", pos=(1.25, 1.5, 2.0), euler=(8, 165, 0), active=False,
          comps=[C("Camera", depth=3, viewportX=0.82, viewportY=0.62, viewportW=0.18, viewportH=0.2, mirror=True)]),
    ]
    extra = {
        "wheel1": "./ExtraR1", "wheel2": "./ExtraL1", "wheel3": "./ExtraR2", "wheel4": "./ExtraL2",
        "tyretexture1": "./ExtraR1/Tyre", "tyretexture2": "./ExtraL1/Tyre", "tyretexture3": "./ExtraR2/Tyre",
        # Parked (frozen) while neither of its view cameras is shown.
        "farwordcam": "./OrbitCam", "backcam": "./CabinCam",
    }
    # Power 50: at more, the engine's torque outgrows the tyres in the low
    # gears, the drive wheels spin, and loose rocks slide out of the open
    # back of the bed when it pulls away; it still climbs the mountain road.
    # A crawler gear (12) below the usual first (9): from rest in 9 the truck
    # pulled only about half its weight, so on a 20-degree hillside it
    # gained 3 m in 3 s of gas and on the 30-degree rise behind a verge it
    # rolled back. The crawler gives the pull there and is left near 9 m/s,
    # before the tyres would spin on asphalt under the gas.
    return O(name, tag="car", comps=body_comps(2500) + [vehicle(power=50, wanted=700, extra=extra,
                                                                gears=[-10, 12, 9, 6, 4.5, 3, 2.5])], kids=kids)


def parked_truck(color=YELLOW):
    """A truck model without a controller, where the excavator loads; its LoadBox
    is 1.4 to 4.5 m above the ground over the bed."""
    parts, bed = truck_parts(color, with_colliders=False)
    parts[0] = mesh("Chassis", (0, 0, 0), (2.2, 0.6, 6.0), DARK, collider="box")
    kids = parts + [O("Bed", pos=(0, 0.3, -3.0), kids=bed)]
    for n, (x, z) in [("WheelFR", (1.05, 2.2)), ("WheelFL", (-1.05, 2.2)), ("WheelBR", (1.05, -1.9)),
                      ("WheelBL", (-1.05, -1.9))]:
        kids.append(mesh(n, (x, -0.4, z), (0.84, 0.35, 0.84), DARK, kind="Cylinder", euler=(0, 0, 90),
                         texture="tyre"))
    return O("ParkedTruck", kids=kids)


# ---- Excavator -------------------------------------------------------------------

def excavator(name="Excavator", color=YELLOW, bucket_rock_tag="dmprock"):
    bucket = O("Bucket", pos=(0, 0, 5.0), comps=[C("excavator_finger_rotation")], kids=[
        mesh("BucketMesh", (0, -0.3, 0.15), (1.0, 0.6, 0.7), DARK),
        mesh("Teeth", (0, -0.62, 0.45), (1.0, 0.08, 0.2), STEEL),
        O("Scoop", pos=(0, -0.5, 0), comps=[
            C("BoxCollider", isTrigger=True, size=[1.2, 1.2, 1.2]),
            C("pickrocker", OBJ1="./Upper/Boom/Bucket/BucketRock")]),
        mesh("BucketRock", (0, -0.4, 0.1), (0.7, 0.7, 0.7), ROCK, kind="Sphere", collider="sphere",
             tag=bucket_rock_tag, active=False, texture="rock"),
    ])
    boom = O("Boom", pos=(0, 1.0, 0.6), comps=[C("excavator_hand_rotator")], kids=[
        mesh("BoomMesh", (0, 0, 2.5), (0.35, 0.45, 5.0), color),
        mesh("Piston", (0, -0.35, 1.5), (0.15, 0.15, 2.6), STEEL),
        bucket,
    ])
    # The boom view rides on the upper part, behind and left of the boom, looking
    # down at where the bucket digs, so bucket, rocks and truck bed show together.
    boom_view = work_cam("BoomCam", (-1.0, 3.8, -0.5), (36, 10, 0), fov=70, comps=[clearance()])
    upper = O("Upper", pos=(0, 0.6, 0), comps=[C("excavator_rotator"), C("Renderer", mesh="None")], kids=[
        boom_view,
        mesh("Turntable", (0, 0.1, 0), (2.4, 0.2, 2.4), DARK, kind="Cylinder"),
        mesh("House", (0.35, 0.6, -0.5), (1.6, 0.9, 2.4), color, collider="box"),
        mesh("Cab", (-0.6, 0.9, 0.3), (0.9, 1.5, 1.0), color, collider="box"),
        mesh("Window", (-0.6, 1.15, 0.81), (0.8, 0.7, 0.03), GLASS),
        mesh("Counterweight", (0, 0.5, -1.6), (2.2, 0.8, 0.5), DARK),
        boom,
    ])
    kids = [
        cabin_cam((-0.6, 2.5, 0.6)),
        orbit_cam(14, 6),
        O("CamTarget", tag="Player", pos=(0, 2.0, 1.5)),
        mesh("Base", (0, 0, 0), (2.2, 0.5, 3.0), DARK, collider="box"),
        mesh("TrackL", (-1.25, -0.15, 0), (0.7, 0.8, 3.8), DARK, collider="box", texture="track"),
        mesh("TrackR", (1.25, -0.15, 0), (0.7, 0.8, 3.8), DARK, collider="box", texture="track"),
        upper,
        wheel("FR", (1.2, -0.2, 1.3), 0.45, 0.5, visible=False),
        wheel("FL", (-1.2, -0.2, 1.3), 0.45, 0.5, visible=False),
        wheel("BR", (1.2, -0.2, -1.3), 0.45, 0.5, visible=False),
        wheel("BL", (-1.2, -0.2, -1.3), 0.45, 0.5, visible=False),
        lights(-1.92, 0.1, 0.8),
        effects(-1.3),
    ]
    vc = vehicle(power=160, wanted=250, steer=30, front_drive=True, back_drive=True, radius=0.45,
                 extra={"excavator_shocks": True, "tyretexture1": "./TrackL", "tyretexture2": "./TrackR"})
    return O(name, tag="car", comps=body_comps(4500, engine="excavator_engine", angular=1.0) + [vc], kids=kids)


# ---- Mobile crane with a magnet --------------------------------------------------

def crane(name="Crane", color=ORANGE, yard=False):
    """The mobile crane. yard=True builds the yard crane: the second control
    layout (`cranecontrols`, whose line stops at scale 2, so its jib sits
    1.3 m lower to let the magnet reach the ground) and a floodlight on a
    mast that the player aims (`CranePoleRotation`)."""
    drop = 1.3 if yard else 0.0
    magnet = O("Magnet", scale=(1, 1 / 1.2, 1), comps=[
        C("BoxCollider", isTrigger=True, size=[1.4, 0.5, 1.4], center=[0, -0.3, 0]),
        C("magnetattacher", boom="./Arm/Rail/Hook/Cord/MagnetParent/Magnet/HookLamp")], kids=[
        mesh("MagnetMesh", (0, -0.25, 0), (1.2, 0.3, 1.2), DARK, kind="Cylinder"),
        # A thin bright line straight down from the magnet: where it meets the
        # ground, a crate or a beam shows what lies under the magnet, which the
        # side-on jib view cannot tell by height alone. Longer than the highest
        # hang (the ground hides the rest); drawn only, so it takes no cargo.
        mesh("PlumbLine", (0, -0.4 - PLUMB_LINE / 2, 0), (0.12, PLUMB_LINE, 0.12), [1, 0.95, 0.55],
             kind="Cylinder", emissive=True, shadows=False),
        O("HookLamp", pos=(0, 0.05, 0), active=False, scale=(0.25, 0.15, 0.25),
          comps=[C("Renderer", mesh="Sphere", color=[0.2, 1, 0.3], emissive=True),
                 C("Light", kind="Point", intensity=2, color=[0.2, 1, 0.3], range=5)]),
    ])
    hook = O("Hook", pos=(0, 0, 600), scale=100, kids=[
        mesh("Trolley", (0, 0.05, 0), (0.8, 0.35, 0.8), DARK),
        O("Cord", pos=(0, -0.2, 0), scale=(1, 1.2, 1), kids=[
            mesh("CordMesh", (0, -1.5, 0), (0.06, 3.0, 0.06), DARK, kind="Cylinder"),
            O("MagnetParent", pos=(0, -3.0, 0), kids=[magnet]),
        ]),
    ])
    # The jib view turns with the jib and looks at it from its left side, down
    # at the ground under the hook's run: the magnet hangs clear of the jib, and
    # its height shows against the cargo and the marks below.
    jib_view = work_cam("JibCam", (-11, 11, 4.5), (43.6, 87.4, 0),
                        comps=[clearance("./Arm/Rail/Hook/Cord/MagnetParent/Magnet")])
    arm = O("Arm", pos=(0, 0.35, -1.5), comps=[C("Renderer", mesh="None")], kids=[
        jib_view,
        mesh("Turntable", (0, 0.3, 0), (2.0, 0.6, 2.0), DARK, kind="Cylinder"),
        mesh("Mast", (0, 3.4 - drop / 2, 0), (0.7, 6.2 - drop, 0.7), color),
        mesh("Jib", (0, 6.85 - drop, 4.3), (0.6, 0.6, 10.6), color),
        mesh("CounterJib", (0, 6.85 - drop, -2.3), (0.6, 0.6, 3.0), color),
        mesh("Counterweight", (0, 6.4 - drop, -3.4), (1.4, 1.0, 0.9), DARK),
        O("Rail", pos=(0, 6.6 - drop, 0), scale=0.01, kids=[hook]),
    ])
    kids = [
        cabin_cam((-0.5, 1.6, 2.7)),
        orbit_cam(20, 9, pitch=25),
        O("CamTarget", tag="Player", pos=(0, 4.0, 1.0)),
        mesh("Chassis", (0, 0, 0), (2.4, 0.7, 7.0), DARK, collider="box"),
        mesh("Deck", (0, 0.4, -1.0), (2.4, 0.1, 4.8), color),
        mesh("Cab", (0, 1.0, 2.65), (2.4, 1.4, 1.6), color, collider="box"),
        mesh("Windscreen", (0, 1.3, 3.46), (2.0, 0.6, 0.04), GLASS),
        mesh("OutriggerF", (0, -0.2, 1.2), (3.6, 0.25, 0.35), STEEL),
        mesh("OutriggerB", (0, -0.2, -2.8), (3.6, 0.25, 0.35), STEEL),
        arm,
        wheel("FR", (1.1, -0.45, 2.4), 0.5, 0.4),
        wheel("FL", (-1.1, -0.45, 2.4), 0.5, 0.4),
        wheel("BR", (1.1, -0.45, -2.4), 0.5, 0.4),
        wheel("BL", (-1.1, -0.45, -2.4), 0.5, 0.4),
        lights(-3.52, 0.1, 1.0),
        effects(-2.4),
    ]
    parts = dict(hook="./Arm/Rail/Hook", Arm="./Arm", Cord="./Arm/Rail/Hook/Cord",
                 Magnet="./Arm/Rail/Hook/Cord/MagnetParent/Magnet",
                 MagnetParent="./Arm/Rail/Hook/Cord/MagnetParent")
    comps = []
    if yard:
        # The floodlight mast on the cab roof: the mast tilts forward and back,
        # the lamp head on it turns, lighting the load.
        kids.append(O("LampMast", pos=(0.8, 1.7, 2.3), kids=[
            mesh("Pole", (0, 0.9, 0), (0.12, 1.8, 0.12), STEEL),
            O("Head", pos=(0, 1.85, 0), kids=[
                mesh("Housing", (0, 0, 0.1), (0.45, 0.3, 0.3), DARK),
                mesh("Glass", (0, 0, 0.26), (0.4, 0.25, 0.02), [1, 0.95, 0.75], emissive=True, shadows=False),
                O("Beam", pos=(0, 0, 0.3), euler=(25, 0, 0), comps=[
                    C("Light", kind="Spot", intensity=3, color=[1, 0.95, 0.8], range=30, spotAngle=40)]),
            ]),
        ]))
        # `sphere` (the object whose activity lets the crane work) is the
        # crane's panel, set where the crane is placed.
        comps = [C("cranecontrols", **parts), C("CranePoleRotation", Pol="./LampMast", Top="./LampMast/Head")]
    else:
        comps = [C("CraneControll", **parts)]
    vc = vehicle(power=140, wanted=450, steer=28, radius=0.5)
    return O(name, tag="car", comps=body_comps(6000, engine="crane_engine", angular=1.0) + [vc] + comps, kids=kids)


def yard_crane(name="YardCrane"):
    return crane(name, color=[0.95, 0.8, 0.15], yard=True)


# ---- Drill rig ---------------------------------------------------------------------

def drill_rig(name="DrillRig", color=[0.2, 0.5, 0.75]):
    bit = O("DrillBit", pos=(0, 0, 3.0), active=False, comps=[
        C("SphereCollider", isTrigger=True, radius=0.5),
        C("enable_particle_system")], kids=[
        O("Dust", active=False, comps=[C("ParticleSystem", rateOverTime=40, style="dust", startSize=0.8,
                                           startColor=[0.7, 0.62, 0.5, 1])]),
    ])
    arm = O("DrillArm", euler=(-60, 0, 0), comps=[C("drill_excavator_hand_rotate")], kids=[
        mesh("ArmMesh", (0, 0, 1.5), (0.35, 0.35, 3.0), color),
        O("BitSpin", pos=(0, 0, 3.0), active=False, kids=[
            mesh("Bit", (0, 0, 0), (0.3, 0.9, 0.3), [0.9, 0.3, 0.1], kind="Cylinder", euler=(90, 0, 0),
                 emissive=True)]),
        O("BitIdle", pos=(0, 0, 3.0), kids=[
            mesh("Bit", (0, 0, 0), (0.3, 0.9, 0.3), STEEL, kind="Cylinder", euler=(90, 0, 0))]),
        bit,
    ])
    # The drill view looks from the front left at the bit and what it drills.
    drill_view = work_cam("DrillCam", (-6, 4.5, 7.5), (32.3, 108.4, 0), comps=[clearance()])
    kids = [
        drill_view,
        orbit_cam(13, 6),
        O("CamTarget", tag="Player", pos=(0, 2.0, 2.0)),
        mesh("Chassis", (0, 0, 0), (2.2, 0.6, 5.2), DARK, collider="box"),
        mesh("Cab", (-0.45, 1.0, 0.9), (1.3, 1.4, 1.4), color, collider="box"),
        mesh("Engine", (0.3, 0.7, -1.5), (1.6, 0.9, 1.8), color, collider="box"),
        mesh("MastBase", (0, 1.3, 2.5), (0.8, 2.0, 0.6), DARK),
        O("Mount", pos=(0, 2.5, 2.5), euler=(60, 0, 0), kids=[arm]),
        O("DrillOffLamp", pos=(0.6, 1.8, 0.9), scale=0.2,
          comps=[C("Renderer", mesh="Sphere", color=[1, 0.15, 0.1], emissive=True)]),
        wheel("FR", (1.05, -0.4, 1.8), 0.45, 0.4),
        wheel("FL", (-1.05, -0.4, 1.8), 0.45, 0.4),
        wheel("BR", (1.05, -0.4, -1.8), 0.45, 0.4),
        wheel("BL", (-1.05, -0.4, -1.8), 0.45, 0.4),
        lights(-2.62, 0.05, 0.85),
        effects(-1.8),
    ]
    drill = C("drill_activate", obj1="./Mount/DrillArm/BitSpin", obj2="./Mount/DrillArm/DrillBit",
              obj3="./Mount/DrillArm/BitIdle", obj4="./DrillOffLamp")
    vc = vehicle(power=130, wanted=350, steer=28, radius=0.45)
    return O(name, tag="car", comps=body_comps(4500, engine="drill_engine", angular=1.0) + [vc, drill], kids=kids)


# ---- Road roller ---------------------------------------------------------------------

def roller(name="Roller", color=[0.85, 0.75, 0.1]):
    kids = [
        cabin_cam((0, 2.2, -0.6)),
        orbit_cam(12, 5),
        O("CamTarget", tag="Player", pos=(0, 1.5, 0)),
        mesh("Frame", (0, 0.2, -0.6), (1.9, 0.6, 3.0), color, collider="box"),
        mesh("Seat", (0, 1.0, -0.8), (1.4, 0.9, 1.2), color, collider="box"),
        mesh("Canopy", (0, 2.3, -0.8), (1.8, 0.08, 1.6), DARK),
        mesh("PostL", (-0.8, 1.7, -0.8), (0.08, 1.2, 0.08), DARK),
        mesh("PostR", (0.8, 1.7, -0.8), (0.08, 1.2, 0.08), DARK),
        # The front frame swings on the articulation joint with the steering
        # (the controller's towed part), carrying the front drum.
        O("FrontFrame", pos=(0, 0, 0.9), kids=[
            mesh("Yoke", (0, 0.62, 0.7), (2.3, 0.25, 0.3), color),
            mesh("YokeL", (-1.12, 0.1, 0.7), (0.12, 0.7, 0.5), color),
            mesh("YokeR", (1.12, 0.1, 0.7), (0.12, 0.7, 0.5), color),
            O("Drum", pos=(0, -0.2, 0.7), comps=[C("roller_rotate_script")], kids=[
                mesh("DrumMesh", (0, 0, 0), (1.4, 2.1, 1.4), STEEL, kind="Cylinder", euler=(0, 0, 90),
                     texture="stripes")])]),
        O("RearDrum", pos=(0, -0.2, -1.8), kids=[
            mesh("DrumMesh", (0, 0, 0), (1.2, 2.0, 1.2), STEEL, kind="Cylinder", euler=(0, 0, 90),
                 texture="stripes")]),
        O("RollProbe", pos=(0, 0.4, 0), tag="roll", comps=[C("BoxCollider", size=[0.5, 0.5, 0.5])]),
        wheel("FR", (0.8, -0.1, 1.6), 0.55, 0.4, visible=False),
        wheel("FL", (-0.8, -0.1, 1.6), 0.55, 0.4, visible=False),
        wheel("BR", (0.8, -0.1, -1.8), 0.5, 0.4, visible=False),
        wheel("BL", (-0.8, -0.1, -1.8), 0.5, 0.4, visible=False),
        lights(-2.42, 0.1, 0.7),
        effects(-1.8),
        # Where the follow view eases to: behind and above the roller.
        O("FollowPoint", pos=FOLLOW_POINT),
    ]
    vc = vehicle(power=150, wanted=220, steer=30, radius=0.6,
                 # Drums have no springs: suspension travel 0 on every wheel.
                 extra={"roller1": "./FrontFrame/Drum", "roller2": "./RearDrum", "shocks": True,
                        "toetruck": True, "toerotation": "./FrontFrame"})
    return O(name, tag="car", comps=body_comps(5000, engine="roller_engine", angular=1.0) + [vc], kids=kids)


# ---- Helicopter ------------------------------------------------------------------------

def heli_chase_cam(name, heli, pos):
    """The helicopter's chase camera. It lives outside the helicopter: as its
    child it moved with its own target, which cancelled the easing."""
    return O(name, pos=pos, euler=(15, 0, 0), comps=[
        C("Camera", depth=1, fieldOfView=60, farClip=900),
        C("SmoothFollow", target=heli, distance=16, height=6, rotationDamping=3, heightDamping=2),
        clearance(heli)])


def helicopter(name="Helicopter", color=[0.8, 0.15, 0.12]):
    rotors = O("Rotors", kids=[
        # Each top fan (the blades) spins on its own object; the rotor
        # controllers turn the hubs beside them (on one object, one overwrote
        # the other's rotation).
        O("MainRotor", pos=(0, 1.55, 0), comps=[C("RotateTopFan", enabled=False, rotatator=600)], kids=[
            mesh("BladeA", (0, 0, 0), (0.3, 0.05, 9.0), DARK),
            mesh("BladeB", (0, 0, 0), (9.0, 0.05, 0.3), DARK)]),
        O("TailRotor", pos=(0.3, 0.9, -5.6), comps=[C("RotateTopFan", enabled=False, rotatator=900)], kids=[
            mesh("Blade", (0, 0, 0), (0.05, 1.6, 0.2), DARK)]),
        O("MainHub", pos=(0, 1.45, 0), comps=[C("HeliRotorController", RotateAxis="Y")], kids=[
            mesh("Hub", (0, 0, 0), (0.4, 0.3, 0.4), STEEL, kind="Cylinder")]),
        O("TailHub", pos=(0.36, 0.9, -5.6), comps=[C("HeliRotorController", RotateAxis="X")], kids=[
            mesh("Cap", (0, 0, 0), (0.1, 0.3, 0.3), STEEL)]),
    ])
    kids = [
        rotors,
        mesh("Cabin", (0, 0.5, 0.4), (2.0, 1.8, 3.4), color, collider="box"),
        mesh("Nose", (0, 0.3, 2.3), (1.6, 1.2, 0.8), GLASS),
        mesh("Tail", (0, 0.75, -3.3), (0.45, 0.45, 4.4), color, collider="box"),
        mesh("Fin", (0, 1.3, -5.4), (0.1, 1.1, 0.7), color),
        mesh("Mast", (0, 1.35, 0), (0.3, 0.5, 0.3), DARK, kind="Cylinder"),
        mesh("SkidL", (-0.9, -0.75, 0.3), (0.12, 0.12, 3.4), DARK, collider="box"),
        mesh("SkidR", (0.9, -0.75, 0.3), (0.12, 0.12, 3.4), DARK, collider="box"),
        mesh("Door", (1.02, 0.4, 0.6), (0.06, 1.2, 1.2), [0.6, 0.1, 0.1]),
        O("Explosion", active=False, comps=[
            C("ParticleSystem", rateOverTime=120, style="explosion", startSize=2.5, startLifetime=1.2,
              startSpeed=6)]),
        O("Smoke", pos=(0, 1.5, 0), active=False, comps=[
            C("ParticleSystem", rateOverTime=30, style="smoke", startSize=2, startLifetime=3, startSpeed=2)]),
    ]
    comps = [
        C("RigidBody", mass=1000, drag=0.8, angularDrag=3),
        C("AudioSource", clip="heli_rotor", loop=True, playOnActivate=True, volume=0.6),
        C("ControlPanel"),
        C("HelicopterController", ControlPanel=".", HelicopterModel=".",
          MainRotorController="./Rotors/MainHub", SubRotorController="./Rotors/TailHub",
          HelicopterSound=".", EffectiveHeight=60),
        C("explosionhelicop", obj1="./Explosion", obj2="./Smoke", obj3="./Door"),
    ]
    return O(name, tag="car", comps=comps, kids=kids)


ALL = {
    "machines/tipper_truck.json": truck,
    "machines/parked_truck.json": parked_truck,
    "machines/excavator.json": excavator,
    "machines/mobile_crane.json": crane,
    "machines/yard_crane.json": yard_crane,
    "machines/drill_rig.json": drill_rig,
    "machines/road_roller.json": roller,
    "machines/helicopter.json": helicopter,
}
