"""Small builders for scene-file JSON: objects, components, UI elements."""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def r3(v):
    """Rounds a vector for the file (keeps diffs small and stable)."""
    return [round(float(c), 4) for c in v]


def O(name, pos=None, euler=None, scale=None, tag=None, active=None, comps=None, kids=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None and not active:
        o["active"] = False
    if pos is not None:
        o["position"] = r3(pos)
    if euler is not None:
        o["euler"] = r3(euler)
    if scale is not None:
        o["scale"] = scale if isinstance(scale, (int, float)) else r3(scale)
    if comps:
        o["components"] = comps
    if kids:
        o["children"] = kids
    return o


def P(prefab, name, pos=None, euler=None, active=None, tag=None, overrides=None, kids=None):
    """A prefab instance."""
    o = {"prefab": prefab, "name": name}
    if tag:
        o["tag"] = tag
    if active is not None and not active:
        o["active"] = False
    if pos is not None:
        o["position"] = r3(pos)
    if euler is not None:
        o["euler"] = r3(euler)
    if overrides:
        o["overrides"] = overrides
    if kids:
        o["children"] = kids
    return o


def ov(path, field, value, component=None):
    d = {"path": path}
    if component:
        d["component"] = component
    d["field"] = field
    d["value"] = value
    return d


def C(type_, enabled=None, **fields):
    c = {"type": type_}
    if enabled is not None and not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def call(target, op, arg=None, component=None):
    d = {"target": target}
    if component:
        d["component"] = component
    d["op"] = op
    if arg is not None:
        d["arg"] = arg
    return d


def objarg(path):
    return {"object": path}


# ---- 3D primitives -----------------------------------------------------------

def mesh(name, pos, scale, color, kind="Box", collider=None, trigger=False, tag=None, texture=None,
         euler=None, active=None, emissive=False, kids=None, extra=None, friction=None, shadows=True):
    """An object drawn as a primitive; `collider` "box", "sphere", "cylinder" or None."""
    comps = []
    rf = {"mesh": kind, "color": color}
    if texture:
        rf["texture"] = texture
    if emissive:
        rf["emissive"] = True
    if not shadows:
        rf["castShadows"] = False
    comps.append(C("Renderer", **rf))
    if collider:
        cf = {}
        if trigger:
            cf["isTrigger"] = True
        if friction is not None:
            cf["friction"] = friction
        ctype = {"box": "BoxCollider", "sphere": "SphereCollider", "cylinder": "CylinderCollider"}[collider]
        comps.append(C(ctype, **cf))
    if extra:
        comps.extend(extra)
    return O(name, pos=pos, euler=euler, scale=scale, tag=tag, active=active, comps=comps, kids=kids)


def trigger_box(name, pos, size, comps, euler=None, active=None, kids=None, tag=None):
    """An invisible trigger volume of `size` metres centred at `pos`."""
    return O(name, pos=pos, euler=euler, tag=tag, active=active,
             comps=[C("BoxCollider", isTrigger=True, size=r3(size))] + comps, kids=kids)


# ---- UI ------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, amax=None):
    return C("UiRect", anchorMin=list(anchor), anchorMax=list(amax or anchor),
             pivot=list(pivot or anchor), anchoredPosition=list(pos), sizeDelta=list(size))


def fill_rect():
    return C("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, 0],
             sizeDelta=[0, 0])


def label(text, size=24, color=None, name="Label", align="center"):
    f = {"text": text, "fontSize": size}
    if color:
        f["color"] = color
    if align != "center":
        f["alignment"] = align
    return O(name, comps=[fill_rect(), C("UiText", **f)])


def text_el(name, anchor, pos, size, text, font=24, color=None, active=None, align="center"):
    f = {"text": text, "fontSize": font}
    if color:
        f["color"] = color
    if align != "center":
        f["alignment"] = align
    return O(name, active=active, comps=[rect(anchor, pos, size), C("UiText", **f)])


def panel_bg(name, color, anchor=None, pos=(0, 0), size=None, kids=None, active=None, comps=None, raycast=True):
    r = fill_rect() if anchor is None else rect(anchor, pos, size)
    img = C("UiImage", color=color) if raycast else C("UiImage", color=color, raycastTarget=False)
    return O(name, active=active, comps=[r, img] + (comps or []), kids=kids)


def picture(name, sprite, anchor=(0.5, 0.5), pos=(0, 0), size=(64, 64), color=(1, 1, 1, 0.95), active=None):
    """A picture on an element (an icon, a level's map): it takes no finger, the element under it does."""
    return O(name, active=active, comps=[rect(anchor, pos, size),
                                         C("UiImage", sprite=sprite, color=list(color), raycastTarget=False)])


def _face(size, text, font, icon):
    """A control's face: its label, or with an icon the icon and the label as a small caption (under a tall
    control's icon, beside a short one's). The label stays the control's text either way."""
    if not icon:
        return [label(text, font)]
    w, h = size
    if h >= 80:
        side = min(w - 24, h - 44)
        return [O("Label", comps=[rect((0.5, 0), (0, 6), (w, 26)), C("UiText", text=text, fontSize=18)]),
                picture("Icon", icon, (0.5, 0.5), (0, 13), (side, side))]
    side = h - 22
    return [O("Label", comps=[rect((1, 0.5), (-2, 0), (w - side - 14, h)),
                              C("UiText", text=text, fontSize=15)]),
            picture("Icon", icon, (0, 0.5), (8, 0), (side, side))]


def button(name, anchor, pos, size, text, on_click, color=(0.2, 0.45, 0.8, 0.95), font=24, active=None, kids=None,
           back=False, icon=None):
    """back: the Back key (Escape, a pad's B) clicks it when it is the topmost such button nothing covers.
    icon: a sprite drawn on the button, with the text as its caption."""
    b = C("Button", onClick=on_click, backKey=True) if back else C("Button", onClick=on_click)
    return O(name, active=active, comps=[rect(anchor, pos, size), C("UiImage", color=list(color)), b],
             kids=_face(size, text, font, icon) + (kids or []))


def hold_button(name, anchor, pos, size, text, on_down, on_up, color=(0.3, 0.3, 0.3, 0.85), font=24, icon=None):
    return O(name, comps=[rect(anchor, pos, size), C("UiImage", color=list(color)),
                          C("PointerEvents", onDown=on_down, onUp=on_up)],
             kids=_face(size, text, font, icon))


def stick(name, anchor, pos, size, h_axis, v_axis, text, radius=None):
    f = {"horizontalAxis": h_axis, "verticalAxis": v_axis, "radius": radius or size / 2 - 10}
    return O(name, comps=[rect(anchor, pos, (size, size)), C("UiImage", color=[0.15, 0.15, 0.15, 0.6]),
                          C("JoystickStick", **f)],
             kids=[O("Caption", comps=[rect((0.5, 1), (0, 18), (size + 20, 30)),
                                       C("UiText", text=text, fontSize=18)])])


def canvas(name, sort, kids, active=None, comps=None):
    return O(name, active=active, comps=[C("Canvas", sortOrder=sort)] + (comps or []), kids=kids)


# ---- Files -----------------------------------------------------------------------

# Where the files go: the repository (ROOT) unless gen_scenes --check points
# this at a temporary folder. WRITTEN collects every file written, relative.
OUT = ROOT
WRITTEN = []


def write_text(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    WRITTEN.append(os.path.normpath(rel))
    return path


def write_bytes(rel, data):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    WRITTEN.append(os.path.normpath(rel))
    return path


def write_json(rel, data):
    return write_text(rel, dumps(data) + "\n")


def dumps(v, ind=0):
    """JSON with one object per line; lists of plain values stay on one line."""
    pad = " " * ind
    if isinstance(v, dict):
        if not v:
            return "{}"
        if len(json.dumps(v)) < 110:
            return json.dumps(v)
        items = [pad + " " + json.dumps(k) + ": " + dumps(x, ind + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if _flat(v) or len(json.dumps(v)) < 110:
            return json.dumps(v)
        return "[\n" + ",\n".join(pad + " " + dumps(x, ind + 1) for x in v) + "\n" + pad + "]"
    return json.dumps(v)


def _flat(v):
    return isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v)


def yaw_dir(deg):
    """Unit vector (x, z) of a heading: 0 north (+z), 90 east (+x)."""
    a = math.radians(deg)
    return math.sin(a), math.cos(a)


def rot_y(v, deg):
    """Turns a local (x, y, z) offset by a heading (positive yaw turns +z towards +x)."""
    a = math.radians(deg)
    x, y, z = v
    return (x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def rotate_yaw(v, deg):
    """A vector (x, y, z) in a body's axes turned by the body's heading."""
    s, c = yaw_dir(deg)
    return (v[0] * c + v[2] * s, v[1], -v[0] * s + v[2] * c)
