"""The five build-list scenes: the menus and the play scene."""

import math

import level_maps
import levels
import site_edges
import terrain
import trees
import ui_play
from core import C, O, P, button, call, canvas, label, mesh, objarg, panel_bg, picture, rect, text_el, trigger_box
from terrain import GROUND

BG = [0.08, 0.1, 0.14, 1]
PRIVACY_URL = "https://rockyard.example/privacy"


def menu_camera():
    return O("Cameras", kids=[O("MenuCamera", pos=(0, 30, -60), euler=(15, 0, 0),
                                comps=[C("Camera", isMain=True, background=[0.55, 0.7, 0.9, 1]),
                                       C("AudioSource", clip="click")])])


def menu_backdrop_camera():
    """The main menu's camera on a rig turning slowly about the site's centre."""
    return O("Cameras", comps=[C("RotateTopFan", rotatator=2.5)],
             kids=[O("MenuCamera", pos=(0, GROUND + 38, -95), euler=(17, 0, 0),
                     comps=[C("Camera", isMain=True, farClip=700, background=[0.55, 0.7, 0.9, 1]),
                            C("AudioSource", clip="click")])])


GAMEPLAY_FOG = {"enabled": True, "start": 80, "end": 480, "color": [0.66, 0.75, 0.84], "sky": True}


# ---- MainMenu ---------------------------------------------------------------

def main_menu():
    mm = "/Menu"
    m = lambda op, arg=None: [call(mm, op, arg, component="MainMenuScript")]
    entries, locks = [], []
    for n in range(1, 11):
        col, row = (n - 1) % 5, (n - 1) // 5
        e = "/Canvas/LevelPanel/Grid/Level%d" % n
        place = rect((0.5, 0.5), (-360 + 180 * col, 80 - 180 * row), (150, 150))
        entries.append(O("Level%d" % n, comps=[
            place,
            C("UiImage", color=[0.2, 0.4, 0.7, 0.95]),
            C("Button", onClick=[call(mm, "LevelSelect", objarg(e + "/%d" % n), component="MainMenuScript")]),
            C("locked_level_script", e=n, obj1=e + "/Open", obj2="/Canvas/LevelPanel/Locks/Lock%d" % n)], kids=[
            picture("Map", level_maps.sprite(n), (0.5, 1), (0, -8), (134, 92), color=(1, 1, 1, 1)),
            text_el("Number", (0.5, 0), (0, 4), (110, 44), str(n), font=36),
            # The highlight of the chosen entry, named by its level number.
            O(str(n), active=False, comps=[rect((0.5, 0.5), (0, 0), (164, 164)),
                                           C("UiImage", color=[1, 0.85, 0.2, 0.45], raycastTarget=False)]),
            O("Open", comps=[rect((1, 0), (-18, 18), (24, 24)), C("UiImage", color=[0.3, 1, 0.4, 1],
                                                                  raycastTarget=False)]),
        ]))
        # A locked entry's mark lies over it, outside the entry, and takes the
        # finger: a press there reaches no button, so a locked level cannot
        # be picked.
        locks.append(O("Lock%d" % n, active=False, comps=[place, C("UiImage", color=[0, 0, 0, 0.55])],
                       kids=[picture("Padlock", "icon-lock", (0.5, 1), (0, -28), (52, 52), color=(1, 0.9, 0.85, 1)),
                             text_el("Text", (0.5, 1), (0, -74), (150, 22), "LOCKED", font=18,
                                     color=[1, 0.8, 0.8, 1])]))
    main_panel = panel_bg("MainPanel", [0, 0, 0, 0.25], kids=[
        # 64: the name fits an upright phone too.
        text_el("Title", (0.5, 1), (0, -110), (900, 100), "ROCKYARD", font=64, color=[1, 0.8, 0.2, 1]),
        text_el("Subtitle", (0.5, 1), (0, -215), (900, 40), "Construction site simulator", font=28),
        # The column sits high enough that on a narrow (upright) screen the
        # corner buttons below stay clear of QUICK START.
        button("Play", (0.5, 0.5), (0, 50), (320, 80), "PLAY",
               [call("/Navigation", "PlayButton_MainMenu", component="UI_Manager")], font=34),
        # The level panel opens clear of the banner; back on the main panel it shows again.
        button("Levels", (0.5, 0.5), (0, -45), (320, 70), "LEVELS", m("level_select_") + m("AllBannersHide")),
        button("Start", (0.5, 0.5), (0, -130), (320, 70), "QUICK START", m("game_start")),
        button("Store", (0, 0), (30, 120), (200, 60), "More Games", m("appstore")),
        button("Privacy", (0, 0), (30, 40), (200, 60), "Privacy",
               [call("/Privacy", "PrivacyStatusChange", component="ConsentAvailability")]),
    ])
    level_panel = panel_bg("LevelPanel", [0, 0, 0, 0.45], active=False, kids=[
        text_el("Title", (0.5, 1), (0, -70), (800, 70), "SELECT LEVEL", font=50, color=[1, 0.8, 0.2, 1]),
        O("Grid", comps=[rect((0.5, 0.5), (0, 0), (900, 360))], kids=entries),
        O("Locks", comps=[rect((0.5, 0.5), (0, 0), (900, 360))], kids=locks),
        button("Back", (0, 0), (30, 30), (200, 70), "BACK", m("menu") + m("bannerShow", 0)),
        button("Play", (1, 0), (-30, 30), (240, 80), "PLAY", m("game_start"), font=32),
    ])
    quit_dialog = panel_bg("QuitDialog", [0, 0, 0, 0.7], active=False, kids=[
        panel_bg("Card", [0.1, 0.12, 0.16, 0.95], anchor=(0.5, 0.5), size=(560, 280), kids=[
            text_el("Text", (0.5, 1), (0, -70), (520, 60), "Quit the game?", font=36),
            button("Yes", (0.5, 0), (-120, 50), (200, 70), "YES", m("yes_it")),
            # Staying in the game shows an interstitial.
            button("No", (0.5, 0), (120, 50), (200, 70), "NO", m("no_it") + m("ShowInterstitialAd", 1)),
        ])])
    loading = panel_bg("Loading", [0.05, 0.06, 0.08, 1], active=False, kids=[
        text_el("Text", (0.5, 0.5), (0, 0), (600, 80), "Loading...", font=44)])
    # The site shows through a dimmed background while the camera circles it.
    ui = canvas("Canvas", 0, [panel_bg("Background", BG[:3] + [0.4], raycast=False), main_panel, level_panel,
                              quit_dialog, loading])
    return {"name": "MainMenu", "fog": GAMEPLAY_FOG, "objects": [
        menu_backdrop_camera(),
        ui,
        O("Menu", comps=[C("MainMenuScript", mainmenu_select="/Canvas/MainPanel", level_select="/Canvas/LevelPanel",
                           loading="/Canvas/Loading", obj1="/Canvas/QuitDialog",
                           prev_level="/Canvas/LevelPanel/Grid/Level1/1")]),
        O("Navigation", comps=[C("UI_Manager", exitDialog="/Canvas/QuitDialog")]),
        O("Privacy", comps=[C("ConsentAvailability", PrivacyPolicyURL=PRIVACY_URL,
                              PrivacyStatusBtn="/Canvas/MainPanel/Privacy")]),
        O("Services", comps=[C("AppPaused"), C("AdsCalling")]),
        site(),
    ]}


# ---- ModeSelection ------------------------------------------------------------

def mode_selection():
    nav = lambda op: [call("/Navigation", op, component="UI_Manager")]
    ui = canvas("Canvas", 0, [
        panel_bg("Background", BG, raycast=False),
        text_el("Title", (0.5, 1), (0, -90), (900, 80), "SELECT MODE", font=60, color=[1, 0.8, 0.2, 1]),
        button("Career", (0.5, 0.5), (-220, 0), (360, 220), "CAREER", nav("CareerMode"), font=40),
        button("FreeDrive", (0.5, 0.5), (220, 0), (360, 220), "FREE DRIVE", nav("FreeDriveMode"), font=40,
               color=(0.2, 0.6, 0.35, 0.95)),
        button("Back", (0, 0), (30, 30), (200, 70), "BACK", nav("ModeSelection_Back"), back=True),
        button("MoreApps", (1, 0), (-30, 30), (220, 70), "More Apps", nav("MoreApps")),
    ])
    return {"name": "ModeSelection", "objects": [
        menu_camera(), ui,
        O("Navigation", comps=[C("UI_Manager"), C("ModeSelectionScript")]),
    ]}


# ---- LevelSelection (the grid layout with an objectives text) -----------------

def level_selection():
    lm = "/LevelManager"
    buttons = []
    for n in range(1, 11):
        col, row = (n - 1) % 5, (n - 1) // 5
        e = "/Canvas/Grid/Level%d" % n
        buttons.append(O("Level%d" % n, comps=[
            rect((0.5, 0.5), (-300 + 150 * col, 70 - 150 * row), (130, 130)),
            C("UiImage", color=[0.2, 0.4, 0.7, 0.95]),
            C("Button", onClick=[call(lm, "selectLevel", {"component": e + ":UiImage"},
                                      component="UI_LevelManager_Templete3")]),
        ], kids=[
            # Child 0: the layout's lock mark (the layout's own lock handling:
            # selecting a locked tile opens the locked dialog).
            O("Lock", comps=[rect((0.5, 0.5), (0, 0), (130, 130)),
                             C("UiImage", color=[0, 0, 0, 0.6], raycastTarget=False)],
              # Drawn before the map and number (it must stay child 0): the
              # padlock sits in the number's strip, beside it.
              kids=[picture("Padlock", "icon-lock", (0, 0), (10, 9), (28, 28), color=(1, 0.9, 0.85, 1))]),
            picture("Map", level_maps.sprite(n), (0.5, 1), (0, -7), (116, 78), color=(1, 1, 1, 1)),
            text_el("Number", (0.5, 0), (0, 4), (100, 38), str(n), font=32),
        ]))
    ui = canvas("Canvas", 0, [
        panel_bg("Background", BG, raycast=False),
        text_el("Title", (0.5, 1), (0, -60), (900, 70), "CAREER", font=56, color=[1, 0.8, 0.2, 1]),
        # The grid from the left edge, the preview and objectives from the right:
        # apart at every width.
        O("Grid", comps=[rect((0, 0.5), (40, 0), (760, 300))], kids=buttons),
        # The chosen level's map (level 1 until a tile is chosen); a locked
        # level's map shows dimmed under its padlock.
        O("Preview", comps=[rect((1, 0.5), (-40, 40), (320, 220)),
                            C("UiImage", sprite=level_maps.sprite(1), color=[1, 1, 1, 1])],
          kids=[O("Lock", active=False, comps=[rect((0.5, 0.5), (0, 0), (320, 220)),
                                                C("UiImage", color=[0, 0, 0, 0.6], raycastTarget=False)],
                  kids=[picture("Padlock", "icon-lock", (0.5, 0.5), (0, 22), (84, 84), color=(1, 0.9, 0.85, 1)),
                        text_el("Text", (0.5, 0.5), (0, -48), (300, 40), "LOCKED", font=30,
                                color=[1, 0.8, 0.8, 1])])]),
        text_el("Objectives", (1, 0.5), (-40, -120), (320, 80), "Hello This is level one objectives", font=20),
        button("Play", (1, 0), (-30, 30), (240, 80), "PLAY", [call(lm, "OnSelect", component="UI_LevelManager_Templete3")],
               font=32),
        button("Back", (0, 0), (30, 30), (200, 70), "BACK", [call(lm, "OnBack", component="UI_LevelManager_Templete3")],
               back=True),
        panel_bg("LockedDialog", [0, 0, 0, 0.7], active=False, kids=[
            panel_bg("Card", [0.1, 0.12, 0.16, 0.95], anchor=(0.5, 0.5), size=(560, 260), kids=[
                text_el("Text", (0.5, 1), (0, -70), (520, 60), "This level is locked", font=32),
                button("OK", (0.5, 0), (0, 50), (200, 70), "OK",
                       [call(lm, "OnOK", component="UI_LevelManager_Templete3")], back=True)])]),
    ])
    return {"name": "LevelSelection", "objects": [
        menu_camera(), ui,
        O("LevelManager", comps=[
            C("UI_LevelManager_Templete3", lockedDialog="/Canvas/LockedDialog", Level_Image_Display="/Canvas/Preview",
              Level_Obj_Text="/Canvas/Objectives", NormalImages=[level_maps.sprite(n) for n in range(1, 11)],
              levelNumbers=["/Canvas/Grid/Level%d" % n for n in range(1, 11)]),
            C("LevelSelectionScript"), C("level_enabled")]),
    ]}


# ---- GamePlay -------------------------------------------------------------------

def road_strips():
    strips = []
    for name, (x0, z0, h0), (x1, z1, h1), w in terrain.ROADS:
        if name in ("WestRoad", "FlightLine"):
            continue
        dx, dz, dh = x1 - x0, z1 - z0, h1 - h0
        flat = math.hypot(dx, dz)
        length = math.hypot(flat, dh)
        yaw = math.degrees(math.atan2(dx, dz))
        pitch = -math.degrees(math.atan2(dh, flat))
        # Solid and tagged "street": wheels on the road touch asphalt, not the
        # terrain's dirt under it (which raises dust at any speed).
        strips.append(mesh(name, ((x0 + x1) / 2, (h0 + h1) / 2 + 0.03, (z0 + z1) / 2), (w * 1.6, 0.04, length),
                           [0.32, 0.32, 0.34], euler=(pitch, yaw, 0), texture="road", shadows=False,
                           collider="box", tag="street"))
    pads = []
    for name, x, z, r, h in terrain.PADS:
        pads.append(mesh(name, (x, h + 0.02, z), (r * 1.5, 0.04, r * 1.5), [0.6, 0.55, 0.45], texture="gravel",
                         shadows=False))
    return [O("Roads", kids=strips), O("Pads", kids=pads)]


def site():
    t = C("Terrain", size=list(terrain.SIZE), resolution=terrain.RES, generator="heights",
          heights={"file": terrain.HEIGHTS_FILE})
    decor = [
        mesh("SiteOffice", (22, GROUND + 1.5, 22), (8, 3, 4), [0.85, 0.85, 0.8], collider="box"),
        mesh("OfficeRoof", (22, GROUND + 3.1, 22), (8.6, 0.2, 4.6), [0.3, 0.35, 0.5]),
        mesh("Container1", (-22, GROUND + 1.3, 24), (6, 2.6, 2.5), [0.2, 0.45, 0.7], collider="box"),
        mesh("Container2", (-22, GROUND + 1.3, 20), (6, 2.6, 2.5), [0.75, 0.3, 0.15], collider="box"),
        mesh("Silo", (-112, GROUND + 5, -92), (5, 10, 5), [0.7, 0.7, 0.72], kind="Cylinder", collider="cylinder"),
        mesh("CraneYardShed", (128, GROUND + 2.5, 14), (10, 5, 6), [0.55, 0.55, 0.5], collider="box"),
        mesh("RockPile1", (-118, GROUND + 1.5, 96), (7, 3, 7), [0.5, 0.44, 0.38], kind="Sphere", collider="sphere",
             texture="rock"),
        mesh("RockPile2", (-82, GROUND + 1.2, 98), (5, 2.4, 5), [0.5, 0.44, 0.38], kind="Sphere", collider="sphere",
             texture="rock"),
    ]
    # Obstacles a machine can hit sound a crash (from the fourth body that
    # comes into the zone round them on: the first touches are scrapes).
    for name, pos, size in [("SiteOffice", (22, GROUND + 1.5, 22), (8, 3, 4)),
                            ("Container1", (-22, GROUND + 1.3, 24), (6, 2.6, 2.5)),
                            ("Container2", (-22, GROUND + 1.3, 20), (6, 2.6, 2.5)),
                            ("Silo", (-112, GROUND + 5, -92), (5, 10, 5))]:
        decor.append(trigger_box(name + "CrashZone", pos, (size[0] + 1, size[1] + 0.5, size[2] + 1),
                                 [C("crashsound"), C("AudioSource", clip="crash")]))
    for i, (x, z) in enumerate([(8, -5), (8, 5), (-8, -5), (-8, 5)]):
        decor.append(mesh("Cone%d" % (i + 1), (x, GROUND + 0.4, z), (0.5, 0.8, 0.5), [1, 0.45, 0.05],
                          kind="Cylinder", shadows=False))
    return O("Site", kids=[
        O("Sun", euler=(50, 30, 0), comps=[C("Light", kind="Directional", intensity=1.1, color=[1, 0.97, 0.9],
                                               shadows=True)]),
        O("Terrain", tag="dirt", pos=list(terrain.ORIGIN), comps=[t, C("Renderer", mesh="Terrain",
                                                                        color=[0.55, 0.6, 0.38],
                                                                        texture="grass")]),
    ] + road_strips() + [O("Decor", kids=decor), trees.trees(), site_edges.edges()])


def level_prefab(n):
    return "levels/level_%02d.json" % n


def gameplay():
    """The play scene and its level prefabs ({prefab name: object tree})."""
    lvls = [f() for f in levels.ALL]
    loaders = [O("Loader%d" % L.n, comps=[C("level_object_loader", level=L.n,
                                           Enable=[L.root, ui_play.COMPLETE_RECAP % L.n],
                                           Disable=["/Cameras/Intro"])]) for L in lvls]
    briefings = []
    for L in lvls:
        up, low = levels.BRIEFINGS[L.n]
        briefings.append(O("Briefing%d" % L.n, comps=[C("objectiveselection", uppertext=up, lowertext=low,
                                                        level=L.n, score_chk=True, obj="/UI/Briefing/Card/Bonus",
                                                        TXT1="/UI/Briefing/Card/Lower",
                                                        TXT2="/UI/Briefing/Card/Upper")]))
    cameras = O("Cameras", kids=[
        O("Overview", pos=(0, 150, -200), euler=(35, 0, 0), comps=[
            C("Camera", isMain=True, farClip=1000, background=[0.55, 0.7, 0.9, 1]), C("AudioSource")]),
        O("Intro", pos=(-60, 40, -80), euler=(20, 35, 0), comps=[C("Camera", depth=-1, farClip=800)]),
        # The opening sequence's hand-over: 8 s in, the intro camera gives way to the play camera.
        O("HandOver", comps=[C("animation_rock", Camera1="/Cameras/Intro", Camera2="/Cameras/Overview",
                                Levelobj="/Levels", canvas="/HUD")]),
    ])
    scene = {"name": "GamePlay", "fog": GAMEPLAY_FOG,
            "objects": [
                # The level-end component first: its start raises drop_count before any placement spot starts.
                ui_play.shared_ui(levels.BRIEFINGS),
                cameras,
                site(),
                ui_play.hud(),
                O("Spare", active=False),
                O("Loaders", kids=loaders),
                O("Briefings", kids=briefings),
                O("Levels", kids=[P(level_prefab(L.n), "L%d" % L.n) for L in lvls]),
            ]}
    return scene, {level_prefab(L.n): L.build() for L in lvls}
