"""The play scene's shared panels and the per-machine control panels."""

from core import C, O, button, call, canvas, fill_rect, hold_button, label, panel_bg, rect, stick, text_el

GO = "/UI/GameOver"
DIM = [0, 0, 0, 0.6]
CARD = [0.1, 0.12, 0.16, 0.92]
# The panel the play screen slides in (from local x 759 to the centre) as a
# briefing opens; its anchors are its parent's centre, so its local position
# is its offset from there.
SLIDE = "/UI/Briefing/Card"
SLIDE_FROM = 759


def _card(name, title, kids, sort=16, active=False, comps=None, size=(640, 420)):
    body = [text_el("Title", (0.5, 1), (0, -40), (600, 60), title, font=40, color=[1, 0.85, 0.3, 1])] + kids
    return canvas(name, sort, [panel_bg("Dim", DIM, kids=[
        panel_bg("Card", CARD, anchor=(0.5, 0.5), size=size, kids=body)])], active=active, comps=comps)


# The level-complete card's recap of one level, switched on by that level's loader.
COMPLETE_RECAP = "/UI/LevelComplete/Dim/Card/Recap%d"


def shared_ui(recaps):
    """/UI: level end, pause, help, failure and prompt panels, and the play screen.
    `recaps` maps each level number to its (upper, lower) briefing texts: the
    level-complete card shows its level's own, not the objective texts of the
    moment (a dump point rewrites those on every body it takes in)."""
    def go(op, arg=None):
        return [call(GO, op, arg, component="GameOverScript")]

    def freezing(path):
        return [C("Animator", parameters=["TEST"]), C("timepauser", obj=path)]

    failure_buttons = [
        button("Retry", (0.5, 0), (-130, 60), (220, 70), "Retry", go("restartlevel", 0)),
        button("Menu", (0.5, 0), (130, 60), (220, 70), "Main Menu", go("mainmenu1", 0), back=True),
    ]
    kids = [
        O("GameOver", comps=[
            C("GameOverScript", help1="/UI/Help2", Feedback="/UI/Rate", help="/UI/Help", pause="/UI/Pause"),
            C("AppPaused"), C("AdsCalling")]),
        O("PlayScreen", comps=[
            C("GamePlayScript", Objective="/UI/Briefing", Pause="/UI/Pause", TextUpper="/UI/Briefing/Card/Upper",
              TextLower="/UI/Briefing/Card/Lower", canvas="/UI/Loading", slide=SLIDE)]),
        canvas("Loading", 20, [panel_bg("Cover", [0.05, 0.06, 0.08, 1], kids=[
            text_el("Text", (0.5, 0.5), (0, 0), (600, 80), "Loading...", font=40)])]),
        canvas("Briefing", 15, [
            panel_bg("Dim", DIM, raycast=False),
            # The slide: the card waits at local x 759, in from the right edge,
            # and the play screen slides it to the centre when it opens.
            panel_bg("Card", CARD, anchor=(0.5, 0.5), pos=(SLIDE_FROM, 0), size=(760, 360), kids=[
                text_el("Title", (0.5, 1), (0, -30), (520, 60), "Objective", font=40, color=[1, 0.85, 0.3, 1]),
                text_el("Upper", (0.5, 0.5), (0, 60), (720, 60), "", font=32),
                text_el("Lower", (0.5, 0.5), (0, -10), (720, 60), "", font=24),
                text_el("Bonus", (1, 1), (-10, -30), (100, 50), "+50", font=30, color=[0.4, 1, 0.4, 1],
                        active=False),
                button("OK", (0.5, 0), (0, 60), (220, 70), "OK",
                       [call("/UI/Briefing", "disable", component="clickdisabler")], back=True),
            ])], active=False,
            # The game stands while the player reads the objective: time
            # stops a second after the card opens and runs again when it closes.
            comps=[C("clickdisabler", OBJ1="/UI/Briefing")] + freezing("/UI/Briefing")),
        _card("Pause", "Paused", [
            button("Resume", (0.5, 0.5), (0, 90), (300, 64), "Resume",
                   go("resume") + [call(GO, "AllBannersHide", component="AdsCalling")], back=True),
            button("Restart", (0.5, 0.5), (0, 10), (300, 64), "Restart", go("restartlevel1", 0)),
            button("Help", (0.5, 0.5), (0, -70), (300, 64), "Help", go("help_")),
            button("Menu", (0.5, 0.5), (0, -150), (300, 64), "Main Menu", go("mainmenu", 0)),
        ], comps=freezing("/UI/Pause") + [
            C("OnEvent", onEnable=[call(GO, "bannerShow", 1, component="AdsCalling")])], size=(640, 480)),
        _card("Help", "How to play", [
            text_el("Text", (0.5, 0.5), (0, 20), (600, 160),
                    "Gas and Reverse drive (W, S), Left and Right steer (A, D). Keys T F G H move the "
                    "left stick, I J K L the right one. Drag the middle of the screen to look round; "
                    "View looks out of the cab. The cyan arrow on the compass points where Gas drives.",
                    font=22),
            button("Close", (0.5, 0), (0, 60), (220, 70), "Close", go("help_1"), back=True),
        ], sort=17),
        _card("Help2", "More help", [
            text_el("Text", (0.5, 0.5), (0, 20), (600, 160), "Tip the truck bed with the stick to dump.", font=22),
            button("Close", (0.5, 0), (0, 60), (220, 70), "Close", go("help_1"), back=True),
        ], sort=17),
        _card("LevelComplete", "Level Complete!", [
            O("Recap%d" % n, active=False, comps=[fill_rect()], kids=[
                text_el("Upper", (0.5, 0.5), (0, 60), (600, 50), up, font=26),
                text_el("Lower", (0.5, 0.5), (0, 10), (600, 50), low, font=22)])
            for n, (up, low) in sorted(recaps.items())] + [
            button("Next", (0.5, 0), (-200, 60), (170, 70), "Next", go("next_")),
            button("Restart", (0.5, 0), (0, 60), (170, 70), "Restart", go("restart_")),
            button("Menu", (0.5, 0), (200, 60), (170, 70), "Menu", go("mainmenu", 0), back=True),
        ], comps=[C("onactive", dis=True),
                  C("feedback", feedback_="/UI/Rate"),
                  C("canvas_disabler", gmr="/UI/Briefing"),
                  C("AudioSource", clip="level_complete_horn"), C("audiodis")]),
        _card("Defeat", "Helicopter Destroyed", [
            text_el("Text", (0.5, 0.5), (0, 20), (600, 60), "You ran out of hearts.", font=24),
            button("Retry", (0.5, 0), (-130, 60), (220, 70), "Retry", go("restart_1")),
            failure_buttons[1]],
            comps=freezing("/UI/Defeat")),
        _card("TimeUp", "Time Up", [
            text_el("Text", (0.5, 0.5), (0, 20), (600, 60), "The clock ran out.", font=24)] + failure_buttons,
            comps=freezing("/UI/TimeUp")),
        _card("LevelFailed", "Level Failed", [
            text_el("Text", (0.5, 0.5), (0, 20), (600, 60), "The shift is over.", font=24)] + failure_buttons,
            comps=freezing("/UI/LevelFailed")),
        _card("Rate", "Enjoying the game?", [
            button("Rate", (0.5, 0), (-130, 60), (220, 70), "Rate it", go("feedback_call")),
            button("Later", (0.5, 0), (130, 60), (220, 70), "Later",
                   go("feedback_dis") + [call(GO, "ShowInterstitialAd", 4, component="AdsCalling")], back=True),
        ], sort=18),
        _card("FirstHelp", "Welcome to the site", [
            text_el("Text", (0.5, 0.5), (0, 20), (600, 160),
                    "Hold Gas (W) to drive, Reverse (S) to brake and back up, and steer with Left and "
                    "Right (A, D). Drag the middle of the screen to look round.", font=22),
            button("OK", (0.5, 0), (0, 60), (220, 70), "OK",
                   [call("/UI/FirstHelp", "disable", component="clickdisabler")], back=True),
        ], sort=19, active=True, comps=[C("first_time_help"), C("clickdisabler", OBJ1="/UI/FirstHelp")]),
    ]
    return O("UI", kids=kids)


def hud():
    """Screen markers for the orbit cameras' drag rectangle, score and money. The rectangle is the open
    middle of the screen: a finger there turns the view, a finger on a control at the edges does not."""
    def marker(name, anchor):
        return O(name, comps=[rect(anchor, (0, 0), (0, 0))])
    return canvas("HUD", 5, [
        marker("Mix", (0.25, 0.5)), marker("Max", (0.75, 0.5)), marker("Miy", (0.5, 0.25)), marker("May", (0.5, 0.75)),
        # Beside the pause button, clear of the objective banner at the top
        # and above the side mirrors.
        text_el("Score", (0, 1), (150, -30), (180, 36), "0", font=24, color=[1, 1, 0.6, 1], align="left"),
        text_el("Money", (0, 1), (150, -66), (180, 36), "0 $", font=24, color=[0.6, 1, 0.6, 1], align="left"),
    ], comps=hud_components())


def hud_components():
    return [C("score_increaser", txt="/HUD/Score"), C("moneyscript", text="/HUD/Money")]


# ---- Control panels -------------------------------------------------------------

def drive_controls(panel):
    tc = lambda op, arg=None: call(panel, op, arg, component="TruckControls")
    return [
        hold_button("Gas", (1, 0), (-40, 40), (130, 210), "GAS", [tc("CarAccelForward", 1.0)],
                    [tc("CarAccelForwardstop", 0.0)], color=(0.15, 0.6, 0.2, 0.85), icon="icon-gas"),
        hold_button("Reverse", (1, 0), (-190, 40), (130, 150), "REV", [tc("CarAccelBack", -1.0), tc("BrakeSound_")],
                    [tc("back_relase"), tc("StopReverseSound")], color=(0.7, 0.15, 0.1, 0.85), icon="icon-brake"),
        hold_button("Handbrake", (1, 0), (-340, 40), (120, 90), "HB", [tc("CarHandBrake", True)],
                    [tc("CarHandBrake", False)], icon="icon-handbrake"),
        hold_button("Left", (0, 0), (40, 40), (150, 150), "LEFT", [tc("CarSteer", -1.0)], [tc("CarSteer", 0.0)],
                    icon="icon-left"),
        hold_button("Right", (0, 0), (210, 40), (150, 150), "RIGHT", [tc("CarSteer", 1.0)], [tc("CarSteer", 0.0)],
                    icon="icon-right"),
        button("Pause", (0, 1), (30, -30), (100, 60), "Pause", [call(GO, "pause_", component="GameOverScript")],
               back=True, icon="icon-pause"),
    ]


def _panel(name, panel, kids, comps=None):
    return canvas(name, 2, kids, active=False,
                  comps=[C("TruckControls", TAg="car", BrakeSound="brake_hiss")] + (comps or []))


def truck_panel(panel, truck, name="TruckPanel", extra_kids=None, extra_comps=None, tip_stick=True):
    """Pedals, steering (buttons outside, the wheel in the cabin view), bed stick (unless the level has nothing
    to tip: it would only cover the road), views."""
    vm = lambda op: [call(panel, op, component="VehicleManager")]
    kids = drive_controls(panel) + [
        O("Wheel", active=False, comps=[
            # Drawn as a wheel that turns with its object (the steering turns
            # it) about its pivot: the pivot is its centre.
            rect((0, 0), (160, 330), (200, 200), pivot=(0.5, 0.5)), C("UiImage", sprite="wheel", color=[0.8, 0.82, 0.86, 0.92]),
            C("SteeringWheel", onValue=[call(panel, "CarSteer", component="TruckControls")])]),
    ] + ([
        # Above the handbrake: the right mirror takes the right side's middle.
        stick("TipStick", (1, 0), (-340, 200), 160, "", "V2", "Tip bed"),
    ] if tip_stick else []) + [
        button("Camera", (1, 1), (-30, -30), (110, 60), "View", vm("CamSwitchBtn"), icon="icon-camera"),
        button("Mirrors", (1, 1), (-160, -30), (110, 60), "Mirrors", vm("SwitchCam_SideMirrors"), icon="icon-mirror"),
        # Left of Mirrors in the top row, clear of the objective banner and
        # of the right mirror below.
        button("Wide", (1, 1), (-290, -30), (100, 60), "Wide",
               [call(panel, "disable_them_other", component="Disabler")]),
        badge("WideBadge", (1, 1), (-160, -30), (110, 60), "WIDE", 22, False),
        mirror_frame(),
    ] + (extra_kids or [])
    wide = C("Disabler", OBJ1=panel + "/Mirrors", EOBJ1=panel + "/WideBadge", cam=truck + "/OrbitCam")
    manager = C("VehicleManager", Camera_External=truck + "/OrbitCam", All_trucks=[truck, "/Spare", "/Spare"],
                SteeringCamm=panel + "/Wheel", RightSteer=panel + "/Right", LeftSteer=panel + "/Left",
                SteeringObject=panel + "/Wheel", SideMirror_Bg=panel + "/MirrorFrame")
    return _panel(name, panel, kids, comps=[manager, wide, C("AudioSource", clip="click")] + (extra_comps or []))


def mirror_frame():
    """Housings round the two side mirrors (shown with them): a dark bar above, below and on the inner side of
    each mirror's view (the trucks' mirror cameras draw at 0-0.18 and 0.82-1 of the width, 0.62-0.82 of the
    height); the views themselves stay uncovered."""
    colour = [0.08, 0.08, 0.1, 0.95]
    t = 6  # bar thickness, canvas units
    bars = []
    for side, (x0, x1, inner) in (("L", (0, 0.18, 0.18)), ("R", (0.82, 1, 0.82))):
        bars.append(O(side + "Top", comps=[rect((x0, 0.82), (0, 0), (t, t), pivot=(0.5, 0), amax=(x1, 0.82)),
                                           C("UiImage", color=colour, raycastTarget=False)]))
        bars.append(O(side + "Bottom", comps=[rect((x0, 0.62), (0, 0), (t, t), pivot=(0.5, 1), amax=(x1, 0.62)),
                                              C("UiImage", color=colour, raycastTarget=False)]))
        bars.append(O(side + "Inner", comps=[rect((inner, 0.62), (0, 0), (t, 2 * t),
                                                  pivot=(0 if side == "L" else 1, 0.5), amax=(inner, 0.82)),
                                             C("UiImage", color=colour, raycastTarget=False)]))
    return O("MirrorFrame", active=False, comps=[fill_rect()], kids=bars)


def badge(name, anchor, pos, size, text, font, active):
    """A yellow word on a dark plate: it stays readable over the sky as well as the ground."""
    return O(name, active=active, comps=[rect(anchor, pos, size), C("UiImage", color=[0, 0, 0, 0.45],
                                                                    raycastTarget=False)],
             kids=[label(text, font, color=[1, 0.85, 0.3, 1])])


def view_controls(panel, chase_cam, holder, work_name):
    """A machine's camera set on its panel: the View button swaps the chase
    camera (`chase_cam`) with the working view (child 0 of `holder`); a badge
    under the button names the view shown. Returns (elements, components)."""
    view_badge = lambda name, text, active: badge(name, (1, 1), (-30, -96), (150, 28), text, 18, active)
    kids = [
        button("Camera", (1, 1), (-30, -30), (110, 60), "View",
               [call(panel, "CamSwitchBtn", component="VehicleManager")], icon="icon-camera"),
        view_badge("ChaseBadge", "CHASE VIEW", True),
        view_badge("WorkBadge", work_name, False),
    ]
    manager = C("VehicleManager", Camera_External=chase_cam, All_trucks=[holder, "/Spare", "/Spare"],
                SteeringCamm=panel + "/WorkBadge", RightSteer=panel + "/ChaseBadge", LeftSteer=panel + "/ChaseBadge",
                SteeringObject=panel + "/WorkBadge", SideMirror_Bg=panel + "/WorkBadge")
    return kids, [manager, C("AudioSource", clip="click")]


def excavator_panel(panel, exc, name="ExcavatorPanel"):
    views, comps = view_controls(panel, exc + "/OrbitCam", exc + "/Upper", "BOOM VIEW")
    return _panel(name, panel, drive_controls(panel) + [
        stick("ArmStick", (1, 0.5), (-140, 80), 180, "H2", "V2", "Turn / Boom"),
        stick("BucketStick", (1, 0.5), (-360, 80), 160, "", "V3", "Bucket"),
    ] + views, comps=comps)


def crane_panel(panel, crane, name="CranePanel"):
    views, comps = view_controls(panel, crane + "/OrbitCam", crane + "/Arm", "JIB VIEW")
    return _panel(name, panel, drive_controls(panel) + [
        stick("CraneStick", (1, 0.5), (-140, 80), 180, "H3", "V3", "Slew / Line"),
        stick("TrolleyStick", (1, 0.5), (-360, 80), 160, "", "V4", "Trolley"),
    ] + views, comps=comps)


def drill_panel(panel, rig, name="DrillPanel"):
    views, comps = view_controls(panel, rig + "/OrbitCam", rig, "DRILL VIEW")
    return _panel(name, panel, drive_controls(panel) + [
        stick("DrillStick", (1, 0.5), (-140, 80), 180, "", "V2", "Drill arm"),
        button("DrillOn", (1, 0.5), (-340, 130), (150, 60), "Drill ON",
               [call(rig, "ena", component="drill_activate")], color=(0.15, 0.6, 0.2, 0.9)),
        button("DrillOff", (1, 0.5), (-340, 50), (150, 60), "Drill OFF",
               [call(rig, "dis", component="drill_activate")], color=(0.7, 0.15, 0.1, 0.9)),
    ] + views, comps=comps)


def yard_crane_panel(panel, name="YardCranePanel"):
    """The second crane layout: slew and line on one stick (H1, V1), the
    trolley on another (V2), and a third between them aiming the floodlight."""
    return _panel(name, panel, drive_controls(panel) + [
        # The keyboard works the outermost sticks, so the floodlight's is the
        # one in the middle.
        stick("CraneStick", (1, 0.5), (-140, 80), 180, "H1", "V1", "Slew / Line"),
        stick("LampStick", (1, 0.5), (-360, 80), 140, "Horizontal", "Vertical", "Floodlight"),
        stick("TrolleyStick", (1, 0.5), (-540, 80), 160, "", "V2", "Trolley"),
    ])


def machine_button(cycle):
    """Shows the next machine of the vehicle cycle with its panel."""
    return button("Machine", (0.5, 0), (0, 40), (170, 60), "Machine",
                  [call(cycle, "update_new", component="shift_controller")], color=(0.55, 0.4, 0.1, 0.95))


def with_kids(obj, kids):
    obj.setdefault("children", []).extend(kids)
    return obj


def roller_panel(panel, roller=None, views_holder=None, name="RollerPanel"):
    """Without a `views_holder` (the depot's practice roller) the panel has no
    View button."""
    views, comps = view_controls(panel, roller + "/OrbitCam", views_holder, "FOLLOW VIEW") if views_holder else ([], [])
    return _panel(name, panel, drive_controls(panel) + [
        stick("DrumStick", (1, 0.5), (-140, 80), 160, "", "V2", "Drum"),
    ] + views, comps=comps)


def _sits_on(obj, under, reason):
    """Declares that `obj` is meant to lie on `under` (docs/ui-layout.md)."""
    obj.setdefault("components", []).append(C("UiOverlap", sitsOn=under, reason=reason))
    return obj


def heli_panel(panel, heli, chase_cam=None, views_holder=None, name="HeliPanel"):
    """Without a `views_holder` (the depot's practice helicopter) the panel
    has no View button."""
    drag = lambda op: [call(panel + "/DragArea", op, component="draged_event")]
    kids = [
        # First, so that every control lies over it.
        O("DragArea", comps=[C("UiRect", anchorMin=[0.25, 0.2], anchorMax=[0.75, 0.8], pivot=[0.5, 0.5],
                               anchoredPosition=[0, 0], sizeDelta=[0, 0]),
                             C("UiImage", color=[1, 1, 1, 0]), C("PointerEvents", onDown=drag("enter"),
                                                                  onUp=drag("release")),
                             C("draged_event")]),
        _sits_on(stick("LiftStick", (0, 0.5), (150, -60), 200, "", "V1", "Lift"), panel + "/DragArea",
                 "the drag area is the open middle of the screen, drawn first; the stick's inner edge lies on it"),
        O("FlightStick", active=False, kids=[stick("Stick", (1, 0.5), (-150, -60), 220, "Horizontal", "Vertical",
                                                   "Fly")]),
        button("Pause", (0, 1), (30, -30), (100, 60), "Pause", [call(GO, "pause_", component="GameOverScript")],
               back=True, icon="icon-pause"),
        # Under the pause button: score and money sit beside it.
        button("Restart", (0, 1), (30, -100), (120, 60), "Restart",
               [call(heli, "Restart", component="HelicopterController")]),
    ]
    views, comps = view_controls(panel, chase_cam, views_holder, "ORBIT VIEW") if views_holder else ([], [])
    return canvas(name, 2, kids + views, active=False, comps=comps)
