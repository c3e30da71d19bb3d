"""Shared modelling helpers for the machine and prop scripts (run inside Blender).

Everything is placed in the game's own axes: x to the machine's right, y up,
z forward, metres. `g()` turns those into Blender's axes so that the glTF
export (which maps Blender (x, y, z) to (x, z, -y)) and the game's loader
(which mirrors x into its left-handed world) give back the same numbers.

A model is a tree of nodes. Each node is one Blender object whose origin is
the pivot of the game object that draws it (a wheel's axle, a boom's foot
pin), with its geometry built around that origin by bmesh operations, so
nothing depends on the viewport or on operator context and two runs write
identical files.
"""

import math
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector


def g(p):
    """Game (x right, y up, z forward) to Blender coordinates."""
    return Vector((-p[0], -p[2], p[1]))


# ---- Materials ---------------------------------------------------------------

_materials = {}


def material(name, color, metallic=0.0, roughness=0.6, emissive=False, alpha=1.0):
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    rgba = (color[0], color[1], color[2], 1.0)
    bsdf.inputs["Base Color"].default_value = rgba
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Roughness"].default_value = roughness
    if emissive:
        bsdf.inputs["Emission"].default_value = rgba
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    _materials[name] = m
    return m


def paint(color, name="Paint"):
    return material(name, color, metallic=0.1, roughness=0.45)


STEEL_DARK = lambda: material("DarkSteel", (0.09, 0.09, 0.1), metallic=0.6, roughness=0.55)
STEEL = lambda: material("Steel", (0.55, 0.56, 0.58), metallic=0.8, roughness=0.4)
CHROME = lambda: material("Chrome", (0.85, 0.86, 0.88), metallic=1.0, roughness=0.15)
RUBBER = lambda: material("Rubber", (0.05, 0.05, 0.055), roughness=0.9)
GLASS = lambda: material("Glass", (0.18, 0.26, 0.32), metallic=0.0, roughness=0.05, alpha=0.35)
LAMP_RED = lambda: material("LampRed", (1.0, 0.12, 0.06), emissive=True)
LAMP_WHITE = lambda: material("LampWhite", (1.0, 0.97, 0.85), emissive=True)
LAMP_AMBER = lambda: material("LampAmber", (1.0, 0.55, 0.05), emissive=True)


# ---- Nodes -------------------------------------------------------------------

class Node:
    """One exported node: a Blender object and the bmesh being filled."""

    def __init__(self, name, pivot=(0, 0, 0), parent=None, **extras):
        self.name = name
        self.bm = bmesh.new()
        self.mats = []
        self.parent = parent
        self.pivot = pivot  # in the parent's frame, game axes
        self.extras = extras
        self.children = []
        if parent:
            parent.children.append(self)

    def mat_index(self, mat):
        if mat not in self.mats:
            self.mats.append(mat)
        return self.mats.index(mat)

    def _finish(self, faces, mat, smooth=True):
        i = self.mat_index(mat)
        for f in faces:
            f.material_index = i
            f.smooth = smooth

    def _new_faces(self, before):
        self.bm.faces.ensure_lookup_table()
        return [f for f in self.bm.faces[before:]]

    # All positions below are in this node's own frame, game axes.
    def box(self, centre, size, mat, bevel=0.04, segments=2, rot=(0, 0, 0)):
        before = len(self.bm.faces)
        m = Matrix.Translation(g(centre)) @ _rot(rot) @ Matrix.Diagonal((size[0], size[2], size[1], 1.0))
        verts = bmesh.ops.create_cube(self.bm, size=1.0, matrix=m)["verts"]
        if bevel > 0:
            edges = _edges_of(self.bm, verts)
            b = min(bevel, 0.45 * min(size))
            bmesh.ops.bevel(self.bm, geom=verts + edges, offset=b, segments=segments, profile=0.5,
                            affect="EDGES", clamp_overlap=True)
        self._finish(self._new_faces(before), mat)

    def cylinder(self, centre, radius, length, axis, mat, segments=16, bevel=0.0, radius2=None, rot=(0, 0, 0)):
        """A cylinder (or cone with radius2) along a game axis "x", "y" or "z"."""
        before = len(self.bm.faces)
        m = Matrix.Translation(g(centre)) @ _rot(rot) @ _axis(axis)
        res = bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segments, radius1=radius,
                                    radius2=radius if radius2 is None else radius2, depth=length, matrix=m)
        verts = res["verts"]
        if bevel > 0:
            caps = [e for e in _edges_of(self.bm, verts)
                    if len(e.link_faces) == 2 and abs(e.link_faces[0].normal.dot(e.link_faces[1].normal)) < 0.5]
            bmesh.ops.bevel(self.bm, geom=caps, offset=bevel, segments=2, profile=0.5, affect="EDGES",
                            clamp_overlap=True)
        self._finish(self._new_faces(before), mat)

    def sphere(self, centre, radius, mat, subdivisions=2, scale=(1, 1, 1)):
        """An ellipsoid. An icosphere, not a UV sphere: the UV sphere's pole
        fans come out of Blender's normal calculation with last-bit noise that
        differs from run to run."""
        before = len(self.bm.faces)
        m = Matrix.Translation(g(centre)) @ Matrix.Diagonal((scale[0], scale[2], scale[1], 1.0))
        bmesh.ops.create_icosphere(self.bm, subdivisions=subdivisions, radius=radius, matrix=m)
        self._finish(self._new_faces(before), mat)

    def rock(self, centre, size, mat, seed):
        """A rough stone: an icosphere with its corners pushed in and out."""
        before = len(self.bm.faces)
        m = Matrix.Translation(g(centre)) @ Matrix.Diagonal((size[0] / 2, size[2] / 2, size[1] / 2, 1.0))
        verts = bmesh.ops.create_icosphere(self.bm, subdivisions=1, radius=1.0, matrix=m)["verts"]
        c = g(centre)
        for k, v in enumerate(verts):
            f = 0.82 + 0.3 * (((seed * 7919 + k * 104729) % 97) / 97.0)
            v.co = c + (v.co - c) * f
        self._finish(self._new_faces(before), mat, smooth=False)

    def tyre(self, centre, radius, width, axis, tyre_mat, rim_mat, segments=20):
        """A tyre with rounded shoulders and a rim with its hub on both faces."""
        self.cylinder(centre, radius, width, axis, tyre_mat, segments=segments, bevel=min(0.08, radius * 0.2))
        k = {"x": 0, "y": 1, "z": 2}[axis]
        for side in (-1, 1):
            rim_c = list(centre)
            rim_c[k] += side * width * 0.36
            self.cylinder(tuple(rim_c), radius * 0.62, width * 0.3, axis, rim_mat, segments=segments)
            hub_c = list(centre)
            hub_c[k] += side * width * 0.52
            self.cylinder(tuple(hub_c), radius * 0.2, width * 0.08, axis, STEEL_DARK(), segments=8)

    def ram(self, a, b, radius, body_mat, rod_mat):
        """A hydraulic ram from point a (cylinder) to point b (chrome rod)."""
        a, b = Vector(a), Vector(b)
        d = b - a
        length = d.length
        mid_body = a + d * 0.3
        mid_rod = a + d * 0.75
        yaw = math.degrees(math.atan2(d.x, d.z))
        pitch = -math.degrees(math.atan2(d.y, math.hypot(d.x, d.z)))
        self.cylinder(tuple(mid_body), radius, length * 0.6, "z", body_mat, segments=10, rot=(pitch, yaw, 0))
        self.cylinder(tuple(mid_rod), radius * 0.5, length * 0.5, "z", rod_mat, segments=8, rot=(pitch, yaw, 0))

    def track(self, x, y, length, height, width, shoe_mat, wheel_mat, pitch=0.22):
        """A crawler track along z: a loop of shoes round two idlers and rollers."""
        r = height / 2
        half = length / 2 - r
        for z in (-half, half):
            self.cylinder((x, y, z), r * 0.85, width * 0.8, "x", wheel_mat, segments=14)
        self.box((x, y, 0), (width * 0.6, height * 0.7, 2 * half), wheel_mat, bevel=0.03)
        perim = 4 * half + 2 * math.pi * r
        n = int(perim / pitch)
        for i in range(n):
            s = perim * i / n
            if s < 2 * half:  # top run, back to front
                p, ang = (x, y + r, -half + s), 0.0
            elif s < 2 * half + math.pi * r:
                a = (s - 2 * half) / r
                p, ang = (x, y + r * math.cos(a), half + r * math.sin(a)), math.degrees(a)
            elif s < 4 * half + math.pi * r:
                p, ang = (x, y - r, half - (s - 2 * half - math.pi * r)), 180.0
            else:
                a = (s - 4 * half - math.pi * r) / r
                p, ang = (x, y - r * math.cos(a), -half - r * math.sin(a)), 180.0 + math.degrees(a)
            self.box(p, (width, 0.06, pitch * 0.85), shoe_mat, bevel=0.0, rot=(ang, 0, 0))


def _edges_of(bm, verts):
    """The edges touching `verts` in index order: a set of BMEdges iterates
    in memory-address order, which would make the bevel (and so the file)
    differ from run to run."""
    bm.edges.index_update()
    return sorted({e for v in verts for e in v.link_edges}, key=lambda e: e.index)


def _rot(euler):
    """Game Euler angles (degrees, about game x, y, z) as a Blender rotation."""
    rx, ry, rz = (math.radians(a) for a in euler)
    # Game x is Blender -x, game y is Blender z, game z is Blender -y. The game
    # is left-handed, so a positive game angle is clockwise seen down its axis.
    return (Matrix.Rotation(-ry, 4, "Z") @ Matrix.Rotation(rx, 4, "X") @ Matrix.Rotation(rz, 4, "Y"))


def _axis(axis):
    """Turns Blender's Z-aligned primitives onto a game axis."""
    if axis == "y":
        return Matrix.Identity(4)
    if axis == "x":
        return Matrix.Rotation(math.pi / 2, 4, "Y")
    return Matrix.Rotation(math.pi / 2, 4, "X")  # z


# ---- Export ------------------------------------------------------------------

def _clear_scene():
    for ob in list(bpy.data.objects):
        bpy.data.objects.remove(ob, do_unlink=True)
    for me in list(bpy.data.meshes):
        bpy.data.meshes.remove(me)


def _make_object(node, parent_ob):
    me = bpy.data.meshes.new(node.name)
    node.bm.to_mesh(me)
    node.bm.free()
    for m in node.mats:
        me.materials.append(m)
    me.use_auto_smooth = True
    me.auto_smooth_angle = math.radians(40)
    ob = bpy.data.objects.new(node.name, me)
    bpy.context.scene.collection.objects.link(ob)
    if parent_ob:
        ob.parent = parent_ob
    ob.location = g(node.pivot)
    for k, v in node.extras.items():
        ob[k] = v
    for ch in node.children:
        _make_object(ch, ob)
    return ob


def out_path():
    argv = sys.argv
    return argv[argv.index("--") + 1]


def export(roots):
    """Writes the node trees to the .glb named after `--` on the command line."""
    _clear_scene()
    for r in roots:
        _make_object(r, None)
    bpy.ops.export_scene.gltf(filepath=out_path(), export_format="GLB", export_apply=True, export_yup=True,
                              export_extras=True, export_cameras=False, export_lights=False,
                              export_texcoords=False, export_colors=False, export_animations=False)

