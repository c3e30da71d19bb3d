// Bullet shapes for the collider components. Scale is baked into the shape
// (a capsule cannot take a non-uniform local scaling), so a shape is rebuilt
// when its settings or its object's world scale change.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_internal.h"

namespace rk {

bool Collider::Impl::isTerrain() const { return dynamic_cast<const Terrain*>(comp) != nullptr; }

// Shape sizes must be positive, so a mirrored object's negative scale counts by magnitude here.
// worldTransform() uses the signed scale for the centre instead.
static Vec3 absScale(const GameObject& o) {
    Vec3 s = o.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// NaN and infinity also give lo, so a broken setting ends up as a tiny shape rather than reaching
// Bullet.
static float atLeast(float v, float lo) { return std::isfinite(v) && v > lo ? v : lo; }

// The key joins the collider's load order and the message, so different colliders and different
// problems are reported separately. Without a current engine nothing is logged.
static void logBad(const Collider* c, const std::string& what) {
    if (!Engine::hasCurrent()) return;
    Engine::current().logOnce("collider:" + std::to_string(c->loadOrder()) + what,
                              c->gameObject()->path() + ": " + c->typeName() + ": " + what);
}

// Collects every input of the shape in a flat list of floats and rebuilds only when that list
// differs from the last one. Returns true after a rebuild, when pointers to the old shape, hull or
// mesh array are dead, and false when nothing changed. True does not promise a shape: a mesh on a
// body fills only convex, and an unusable mesh fills neither.
bool Collider::Impl::refreshShape(bool onBody) {
    const GameObject& o = gameObject();
    Vec3 s = absScale(o);
    std::vector<float> key;
    key.reserve(16);
    // onBody belongs in the key because a mesh collider becomes a hull on a body and a triangle
    // mesh otherwise.
    key.push_back(onBody ? 1.0f : 0.0f);
    if (auto* box = dynamic_cast<const BoxCollider*>(comp)) {
        key.insert(key.end(), {1, box->size.x, box->size.y, box->size.z, s.x, s.y, s.z});
    } else if (auto* sph = dynamic_cast<const SphereCollider*>(comp)) {
        key.insert(key.end(), {2, sph->radius, s.x, s.y, s.z});
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(comp)) {
        key.insert(key.end(), {3, cap->radius, cap->height, float(cap->direction), s.x, s.y, s.z});
    } else if (auto* cyl = dynamic_cast<const CylinderCollider*>(comp)) {
        key.insert(key.end(), {4, cyl->radius, cyl->height, float(cyl->direction), s.x, s.y, s.z});
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(comp)) {
        // Both lists vary in length, so their counts go first; otherwise values could shift from
        // one list to the other and still give an equal key.
        key.insert(key.end(), {5, s.x, s.y, s.z, float(mesh->vertices.size()), float(mesh->triangles.size())});
        key.insert(key.end(), mesh->vertices.begin(), mesh->vertices.end());
        for (int t : mesh->triangles) key.push_back(float(t));
    } else if (auto* ter = dynamic_cast<const Terrain*>(comp)) {
        // The samples must be generated before they are read, both for the key here and for the
        // heightfield below.
        ter->generate();
        key.insert(key.end(), {6, ter->size.x, ter->size.y, ter->size.z, float(ter->resolution)});
        const auto& smp = ter->samples();
        key.insert(key.end(), smp.begin(), smp.end());
    } else {
        key.push_back(0);
    }
    if (!shapeKey.empty() && key == shapeKey) return false;
    shapeKey = key;
    // The shape goes before meshArray because a triangle mesh shape refers to that array without
    // owning it.
    shape.reset();
    convex.reset();
    meshArray.reset();

    if (auto* box = dynamic_cast<const BoxCollider*>(comp)) {
        // Bullet takes half extents: size (2, 4, 1) at scale (1, 0.5, 3) gives (1, 1, 1.5).
        Vec3 h = scale(box->size, s) * 0.5f;
        shape = std::make_unique<btBoxShape>(btVector3(atLeast(h.x, 1e-3f), atLeast(h.y, 1e-3f), atLeast(h.z, 1e-3f)));
    } else if (auto* sph = dynamic_cast<const SphereCollider*>(comp)) {
        // A sphere cannot stretch, so the largest scale decides: radius 0.5 at scale (1, 2, 3)
        // gives 1.5.
        shape = std::make_unique<btSphereShape>(atLeast(sph->radius * std::max({s.x, s.y, s.z}), 1e-3f));
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(comp)) {
        int d = std::clamp(cap->direction, 0, 2);
        float axial = d == 0 ? s.x : (d == 1 ? s.y : s.z);
        float radial = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        float r = atLeast(cap->radius * radial, 1e-3f);
        // Bullet's capsule height leaves out the two round caps, while the component's height
        // includes them. Height 2 and radius 0.5 at scale 1 give a middle part of 1. If the caps
        // alone exceed the height, the result is 0 and the capsule becomes a sphere.
        float h = std::max(0.0f, cap->height * axial - 2 * r);
        if (d == 0) shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (d == 1) shape = std::make_unique<btCapsuleShape>(r, h);
        else shape = std::make_unique<btCapsuleShapeZ>(r, h);
    } else if (auto* cyl = dynamic_cast<const CylinderCollider*>(comp)) {
        int d = std::clamp(cyl->direction, 0, 2);
        // The cylinder also takes half extents, with half the height along its axis and the radius
        // across it. Height 2 and radius 0.5 along X at scale (3, 1, 1) give (3, 0.5, 0.5). The
        // lower limit is applied again after scaling, since a small scale can shrink a valid size
        // below it.
        float hh = atLeast(cyl->height * 0.5f, 1e-3f);
        if (d == 0) shape = std::make_unique<btCylinderShapeX>(btVector3(atLeast(hh * s.x, 1e-3f), atLeast(cyl->radius * s.y, 1e-3f), atLeast(cyl->radius * s.z, 1e-3f)));
        else if (d == 1) shape = std::make_unique<btCylinderShape>(btVector3(atLeast(cyl->radius * s.x, 1e-3f), atLeast(hh * s.y, 1e-3f), atLeast(cyl->radius * s.z, 1e-3f)));
        else shape = std::make_unique<btCylinderShapeZ>(btVector3(atLeast(cyl->radius * s.x, 1e-3f), atLeast(cyl->radius * s.y, 1e-3f), atLeast(hh * s.z, 1e-3f)));
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(comp)) {
        const int nv = int(mesh->vertices.size() / 3);
        if (mesh->vertices.size() % 3 != 0) logBad(comp, "vertices: the count is not a multiple of 3; the extra values are ignored");
        // Vertices and indices are kept in members because Bullet's mesh array stores pointers to
        // them, not copies. They may change only once the old shape is gone.
        meshVertices.clear();
        for (int i = 0; i < nv; ++i) {
            meshVertices.push_back(mesh->vertices[3 * i] * s.x);
            meshVertices.push_back(mesh->vertices[3 * i + 1] * s.y);
            meshVertices.push_back(mesh->vertices[3 * i + 2] * s.z);
        }
        meshIndices.clear();
        bool bad = mesh->triangles.size() % 3 != 0;
        // Testing t + 2 against the size drops an incomplete last triple and avoids unsigned
        // underflow on an empty list.
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
            int a = mesh->triangles[t], b = mesh->triangles[t + 1], c = mesh->triangles[t + 2];
            // Bullet uses the indices without a range check, so a bad triangle has to be dropped
            // here; the rest of the mesh still works.
            if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) {
                bad = true;
                continue;
            }
            meshIndices.insert(meshIndices.end(), {a, b, c});
        }
        if (bad) logBad(comp, "triangles: entries outside the vertex list are skipped");
        // Bullet's triangle mesh shape is meant for static geometry, so a body gets a convex hull.
        // The hull uses all vertices, whatever the triangles say, and fills in any hollows.
        if (onBody) {
            if (nv == 0) {
                logBad(comp, "vertices: empty; the collider is left out");
            } else {
                auto hull = std::make_unique<btConvexHullShape>();
                for (int i = 0; i < nv; ++i)
                    hull->addPoint(btVector3(meshVertices[3 * i], meshVertices[3 * i + 1], meshVertices[3 * i + 2]), false);
                // The points were added with the bounds update switched off, so the box is
                // computed once here instead of once per point.
                hull->recalcLocalAabb();
                convex = std::move(hull);
            }
        } else if (meshIndices.empty()) {
            logBad(comp, "triangles: none; the collider is left out");
        } else {
            meshArray = std::make_unique<btTriangleIndexVertexArray>(
                int(meshIndices.size() / 3), meshIndices.data(), int(3 * sizeof(int)), nv, meshVertices.data(),
                int(3 * sizeof(btScalar)));
            shape = std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true);
        }
        // A body needs something to own: the hull doubles as the shape.
        if (convex) return true;
    } else if (auto* ter = dynamic_cast<const Terrain*>(comp)) {
        if (!ter->problem().empty()) logBad(comp, ter->problem());
        const auto& smp = ter->samples();
        // The side length comes from the sample count, so the grid always agrees with the data
        // passed on: 289 samples give 17. The count must be a square with at least 2 samples a
        // side, because the spacing below divides by res - 1.
        const int res = int(std::lround(std::sqrt(double(smp.size()))));
        terrainHeights.resize(smp.size());
        float lo = 1e30f, hi = -1e30f;
        for (size_t i = 0; i < smp.size(); ++i) {
            terrainHeights[i] = smp[i] * ter->size.y;
            lo = std::min(lo, terrainHeights[i]);
            hi = std::max(hi, terrainHeights[i]);
        }
        // Flat terrain would have a height range of zero, so the range is widened to keep some
        // thickness.
        if (hi - lo < 1e-3f) hi = lo + 1e-3f;
        // Bullet keeps the pointer to terrainHeights, so that vector must stay unchanged while the
        // shape lives. The 1 selects Y as the up axis.
        auto hf = std::make_unique<btHeightfieldTerrainShape>(res, res, terrainHeights.data(), lo, hi, 1, false);
        // A row of res samples spans res - 1 cells, so 101 samples over a size of 100 lie 1 apart.
        const float dx = atLeast(ter->size.x, 1e-3f) / float(res - 1);
        const float dz = atLeast(ter->size.z, 1e-3f) / float(res - 1);
        hf->setLocalScaling(btVector3(dx, 1, dz));
        // Bullet centres a heightfield on its own extents and height range, while the object's
        // position marks the corner. A 100 by 100 terrain with heights from 0 to 10 needs the
        // offset (50, 5, 50).
        terrainCentre = btVector3(dx * float(res - 1) * 0.5f, (lo + hi) * 0.5f, dz * float(res - 1) * 0.5f);
        shape = std::move(hf);
    }
    return true;
}

btTransform Collider::Impl::worldTransform() const {
    const GameObject& o = gameObject();
    // Terrain ignores the object's rotation and scale. terrainCentre is set by refreshShape(), so
    // that has to run first.
    if (isTerrain()) return btTransform(btQuaternion::getIdentity(), toBt(o.position()) + terrainCentre);
    Quat r = o.rotation();
    // The centre is scaled before it is rotated, and with the sign kept: a centre of 1 along X at
    // scale -2 lands at -2, on the mirrored side.
    Vec3 c = o.position() + r * scale(o.lossyScale(), comp->center);
    return btTransform(toBt(r), toBt(c));
}

}  // namespace rk
